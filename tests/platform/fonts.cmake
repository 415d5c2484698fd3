# The fonts through the platform's font interface: FreeType and fontconfig on
# Linux, GDI on Windows (whose own check against GDI is in windows/). Fonts
# are shared by threads, so the suite also runs under the thread sanitizer.
vx_add_test(platform_fonts_tests ${CMAKE_CURRENT_LIST_DIR}/fonts_test.cpp LABELS threads)
