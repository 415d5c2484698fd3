vx_add_test(platform_windows1252_tests ${CMAKE_CURRENT_LIST_DIR}/windows1252_test.cpp)
