# vxdraw run as a program: parse errors, results lines, fatal errors, and
# scripts against golden bitmaps (the window thread runs: label "threads").
vx_add_test(vxdraw_run_tests ${CMAKE_CURRENT_LIST_DIR}/vxdraw_run_test.cpp NEEDS vxdraw LABELS threads)
