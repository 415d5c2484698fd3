# vxdemo, a tour of the graphics library on the screen. Its picture goes to
# build/bin/pictures, so that it is found when the demo runs in build/bin.
add_executable(vxdemo ${CMAKE_CURRENT_LIST_DIR}/window_demo/main.cpp)
target_link_libraries(vxdemo PRIVATE vx_program)
configure_file(${CMAKE_CURRENT_LIST_DIR}/window_demo/pictures/vxdemo.png
               ${CMAKE_BINARY_DIR}/bin/pictures/vxdemo.png COPYONLY)
install(TARGETS vxdemo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT graphics_programs)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/window_demo/pictures/vxdemo.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/vx240/pictures COMPONENT graphics_programs)
