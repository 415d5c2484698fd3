target_sources(vx_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/bitmap_file.cpp)
