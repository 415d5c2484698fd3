target_sources(vx_graphics PRIVATE ${CMAKE_CURRENT_LIST_DIR}/text.cpp ${CMAKE_CURRENT_LIST_DIR}/font_cache.cpp)
