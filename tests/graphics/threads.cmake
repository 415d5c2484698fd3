# Every public operation from several threads at once (label "threads": the
# ThreadSanitizer build runs it).
vx_add_test(graphics_threads_tests
  ${CMAKE_CURRENT_LIST_DIR}/threads_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fresh_library.cpp
  LABELS threads)
