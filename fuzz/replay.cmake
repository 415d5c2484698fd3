# Runs a fuzz target once over every file of its seed corpus and of its
# regressions, with its options: cmake -DPROGRAM=... -DNAME=... -DFUZZ_DIR=...
# -P replay.cmake. Any crash, leak, time-out or broken property fails.
file(GLOB inputs LIST_DIRECTORIES false ${FUZZ_DIR}/corpus/${NAME}/* ${FUZZ_DIR}/regressions/${NAME}/*)
list(FILTER inputs EXCLUDE REGEX "/README[^/]*$")
if(NOT inputs)
  message(FATAL_ERROR "no seeds for ${NAME}")
endif()
file(STRINGS ${FUZZ_DIR}/options/${NAME} options REGEX "^-")
execute_process(COMMAND ${PROGRAM} ${options} ${inputs} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "fuzz_${NAME} failed on its seeds or regressions (${result})")
endif()
