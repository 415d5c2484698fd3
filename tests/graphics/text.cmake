# Text and fonts on the library's own surface (the window thread runs, so the
# suite is labelled "threads").
vx_add_test(graphics_text_tests ${CMAKE_CURRENT_LIST_DIR}/text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fresh_library.cpp LABELS threads)
