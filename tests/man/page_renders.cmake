# The manual page renders without a single warning, in a UTF-8 and in the C
# locale, and has the NAME line that whatis and apropos read.
#   cmake -DPAGE=<roff page> -P page_renders.cmake
foreach(locale C.UTF-8 C)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=${locale} MANWIDTH=80 man --warnings -l ${PAGE}
    RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "" OR text STREQUAL "")
    message(FATAL_ERROR "man -l ${PAGE} under LC_ALL=${locale} (status ${status}):\n${warnings}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=${locale} groff -man -ww -z ${PAGE}
    RESULT_VARIABLE status ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff -ww -z ${PAGE} under LC_ALL=${locale}:\n${warnings}")
  endif()
endforeach()
execute_process(COMMAND lexgrog ${PAGE} RESULT_VARIABLE status OUTPUT_VARIABLE whatis)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lexgrog finds no NAME line in ${PAGE}")
endif()
message(STATUS "${whatis}")
