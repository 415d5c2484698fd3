# Draws one picture of the documentation: runs a drawing script with vxdraw
# off-screen, without a terminal, in a folder that holds the pictures the
# scripts show. Run as
#   cmake -DVXDRAW=... -DSCRIPT=... -DOUTPUT=....png -DFOLDER=... -P render_picture.cmake
set(command ${VXDRAW} -o ${OUTPUT} ${SCRIPT})
find_program(SETSID setsid)
if(SETSID)
  # No controlling terminal: a refused script ends with its message instead
  # of waiting for a key at the terminal's message box.
  set(command ${SETSID} -w ${command})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY ${command}
  WORKING_DIRECTORY ${FOLDER}
  INPUT_FILE /dev/null
  OUTPUT_QUIET
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vxdraw -o ${OUTPUT} ${SCRIPT}: ${status}\n${errors}")
endif()
