# The graphics core on the off-screen window: drawing, colours, saved states,
# the window thread and its flush protocol, tear-down. The window thread runs
# in every test, so the suite is labelled "threads".
vx_add_test(graphics_core_tests
  ${CMAKE_CURRENT_LIST_DIR}/lines_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/regions_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modes_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/colors_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/saved_state_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fresh_library.cpp
  LABELS threads)
