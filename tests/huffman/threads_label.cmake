if(huffman_tests_TESTS)
  set_tests_properties(${huffman_tests_TESTS} PROPERTIES LABELS threads)
endif()
