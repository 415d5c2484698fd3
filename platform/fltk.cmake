# The on-screen graphics window and the windowed message boxes, drawn with
# FLTK 1.3 on X11 (VX_WINDOW_BACKEND=fltk). Only platform/window.cpp, where
# the backend is chosen, includes these headers; the rest of the library sees
# platform/window.h and platform/message_box.h.
if(NOT VX_WINDOW_BACKEND STREQUAL "fltk")
  return()
endif()
set(FLTK_SKIP_OPENGL ON)
set(FLTK_SKIP_FORMS ON)
set(FLTK_SKIP_IMAGES ON)
set(FLTK_SKIP_FLUID ON)
find_package(FLTK REQUIRED)
find_package(X11 REQUIRED)

target_sources(vx_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fltk/fltk_thread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fltk/message_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fltk/fltk_message_boxes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fltk/window_cursor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fltk/clipboard_image_owner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fltk/graphics_icon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fltk/client_area.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fltk/window_frames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fltk/fltk_window_backend.cpp)
target_compile_definitions(vx_platform PRIVATE VX_WINDOW_BACKEND_FLTK=1)
target_include_directories(vx_platform SYSTEM PRIVATE ${FLTK_INCLUDE_DIR} ${X11_INCLUDE_DIR})
# Only Xlib itself: the X extension libraries FLTK uses come with FLTK.
target_link_libraries(vx_platform PUBLIC ${FLTK_BASE_LIBRARY} ${X11_X11_LIB})
