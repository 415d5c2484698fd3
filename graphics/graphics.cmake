# The graphics library: shared state, window thread, drawing operations.
target_sources(vx_graphics PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/graphics_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_thread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_procedure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/regions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/colors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/saved_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rerun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graphics_testing.cpp)
