# Runs a program once and fails unless it ends with the expected exit status and its output
# (standard output, then the error stream) matches a regular expression (run by CTest).
#
#   cmake -DPROGRAM=<file> -DARGS="--a,--b" -DSTATUS=0 -DEXPECT=<regex> -P CheckProgramRun.cmake
#
# ARGS are separated by commas.
string(REPLACE "," ";" arguments "${ARGS}")
execute_process(COMMAND ${PROGRAM} ${arguments} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "${STATUS}")
  message(FATAL_ERROR "${PROGRAM} ${arguments} ended with ${status}, not ${STATUS}:\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "${EXPECT}")
  message(FATAL_ERROR "${PROGRAM} ${arguments} did not say \"${EXPECT}\":\n${out}${err}")
endif()
