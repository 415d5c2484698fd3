target_sources(vx_graphics PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pictures.cpp)
