vx_add_test(platform_fonts_tests ${CMAKE_CURRENT_LIST_DIR}/fonts_test.cpp)
