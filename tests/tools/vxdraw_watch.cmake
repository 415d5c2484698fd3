# vxdraw --watch without a display, run from outside while the test edits
# its script (POSIX: the Windows build tests the file watch on its own).
if(NOT WIN32)
  vx_add_test(vxdraw_watch_tests ${CMAKE_CURRENT_LIST_DIR}/vxdraw_watch_test.cpp NEEDS vxdraw LABELS threads)
endif()
