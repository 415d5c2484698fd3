# Not in the Windows build yet (no text or pictures there).
if(WIN32)
  return()
endif()
# Fonts are shared by threads, so the suite also runs under the thread sanitizer.
vx_add_test(platform_fonts_tests ${CMAKE_CURRENT_LIST_DIR}/fonts_test.cpp LABELS threads)
