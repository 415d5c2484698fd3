# The installed package works for a program outside this tree. The scratch
# build has no sanitizer flags, so it runs in the plain build only. The
# check is a shell script building with the host's compiler: not on Windows.
if(WIN32)
  return()
endif()
add_test(NAME InstalledPackage.BuildsTheExampleProgram
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/installed_package/check.sh ${CMAKE_BINARY_DIR})
set_tests_properties(InstalledPackage.BuildsTheExampleProgram PROPERTIES
  LABELS no-sanitizer TIMEOUT 300)
