vx_add_test(platform_fonts_test ${CMAKE_CURRENT_LIST_DIR}/fonts_test.cpp)
