# Fonts are shared by threads, so the suite also runs under the thread sanitizer.
vx_add_test(platform_fonts_test ${CMAKE_CURRENT_LIST_DIR}/fonts_test.cpp LABELS threads)
