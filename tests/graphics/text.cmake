# Text and fonts on the library's own surface (the window thread runs, so the
# suite is labelled "threads").
add_executable(graphics_text_test ${CMAKE_CURRENT_LIST_DIR}/text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fresh_library.cpp)
target_link_libraries(graphics_text_test PRIVATE vx_test_main)
gtest_discover_tests(graphics_text_test DISCOVERY_TIMEOUT 60
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES LABELS threads ENVIRONMENT "VX_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
