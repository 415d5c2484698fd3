# The drawing engine: bitmaps and the painter that draws into them.
target_sources(vx_raster PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/raster/arc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster/bitmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster/drawing_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster/line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster/polygon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster/rect_set.cpp)
