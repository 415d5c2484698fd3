# The reference as HTML, made by Doxygen from the public headers and the
# guide: `cmake -DVX_BUILD_DOCS=ON` builds it with everything (build/docs/html;
# the target `docs` alone), and the package libvx-dev carries it.
# Whenever doxygen is installed the tests also run it, to catch warnings.
option(VX_BUILD_DOCS "Add the docs target (the reference as HTML, with Doxygen)" OFF)
find_package(Doxygen QUIET)
if(VX_BUILD_DOCS AND NOT DOXYGEN_EXECUTABLE)
  message(FATAL_ERROR "VX_BUILD_DOCS needs doxygen (apt-get install doxygen)")
endif()
if(DOXYGEN_EXECUTABLE)
  set(VX_DOCS_OUTPUT ${CMAKE_BINARY_DIR}/docs)
  configure_file(docs/Doxyfile.in ${CMAKE_BINARY_DIR}/Doxyfile @ONLY)
  set(VX_DOCS_OUTPUT ${CMAKE_BINARY_DIR}/docs-check)
  set(VX_DOXYFILE_TEST ${CMAKE_BINARY_DIR}/Doxyfile-check)
  configure_file(docs/Doxyfile.in ${VX_DOXYFILE_TEST} @ONLY)
endif()
if(VX_BUILD_DOCS)
  add_custom_target(docs ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/docs
    COMMAND ${DOXYGEN_EXECUTABLE} ${CMAKE_BINARY_DIR}/Doxyfile
    COMMAND ${CMAKE_COMMAND} -E cat ${CMAKE_BINARY_DIR}/docs/warnings.txt
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "The reference in ${CMAKE_BINARY_DIR}/docs/html/index.html"
    VERBATIM)
endif()
