vx_add_test(vxdraw_script_tests
  ${CMAKE_CURRENT_LIST_DIR}/vxdraw_script_test.cpp
  ${CMAKE_SOURCE_DIR}/tools/vxdraw/graphics_operations.cpp
  LIBS vxdraw_script)
