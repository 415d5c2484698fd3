# Every public operation from several threads at once (label "threads": the
# ThreadSanitizer build runs it).
add_executable(graphics_threads_test ${CMAKE_CURRENT_LIST_DIR}/threads_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fresh_library.cpp)
target_link_libraries(graphics_threads_test PRIVATE vx_test_main)
target_compile_definitions(graphics_threads_test PRIVATE VX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
gtest_discover_tests(graphics_threads_test DISCOVERY_TIMEOUT 60
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES LABELS threads ENVIRONMENT "VX_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
