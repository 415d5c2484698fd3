vx_add_test(platform_raster_tests
  ${CMAKE_CURRENT_LIST_DIR}/raster/line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster/arc_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster/polygon_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster/surface_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster/rect_set_test.cpp)
vx_add_test(platform_bitmap_file_tests ${CMAKE_CURRENT_LIST_DIR}/bitmap_file_test.cpp)
