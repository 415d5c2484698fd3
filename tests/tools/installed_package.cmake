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

# The Debian packages are lintian clean at its default level (no error, no
# warning). They are made as the README makes them (Release, prefix /usr, in
# a build tree of their own inside this one): the libraries' folder depends
# on the prefix. The first run builds that tree.
add_test(NAME DebianPackages.LintianClean
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/lintian-check.sh ${CMAKE_BINARY_DIR}/debian-packages)
set_tests_properties(DebianPackages.LintianClean PROPERTIES
  LABELS no-sanitizer TIMEOUT 900 SKIP_RETURN_CODE 77)
