# Pictures on the library's own surface (the window thread runs, so the
# suite is labelled "threads").
vx_add_test(graphics_pictures_tests ${CMAKE_CURRENT_LIST_DIR}/pictures_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fresh_library.cpp LABELS threads)
