vx_add_test(platform_pictures_tests ${CMAKE_CURRENT_LIST_DIR}/pictures_test.cpp)
