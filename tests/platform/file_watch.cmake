vx_add_test(platform_file_watch_tests ${CMAKE_CURRENT_LIST_DIR}/file_watch_test.cpp)
