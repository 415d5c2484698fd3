# vxdraw, the drawing-script program. The parser and runner are a library of
# their own so that the tests can drive them without the graphics window.
add_library(vxdraw_script STATIC
  ${CMAKE_CURRENT_LIST_DIR}/vxdraw/script_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vxdraw/script_runner.cpp)
vx_layer_headers(vxdraw_script FOLDERS tools/vxdraw)
target_link_libraries(vxdraw_script PRIVATE vx)

# The picture of `vxdraw -o`, also used by the guide's examples in the tests.
add_library(vxdraw_picture_output STATIC ${CMAKE_CURRENT_LIST_DIR}/vxdraw/picture_output.cpp)
target_link_libraries(vxdraw_picture_output PUBLIC vxdraw_script vx)

add_executable(vxdraw
  ${CMAKE_CURRENT_LIST_DIR}/vxdraw/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vxdraw/command_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vxdraw/graphics_operations.cpp)
target_link_libraries(vxdraw PRIVATE vxdraw_script vxdraw_picture_output vx_program)
install(TARGETS vxdraw RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT graphics_programs)
