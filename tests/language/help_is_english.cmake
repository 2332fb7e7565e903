# The command line speaks English whatever the locale: --help prints the
# same text under a Japanese locale as under C, and only ASCII.
#   cmake -DPROGRAM=<executable> -P help_is_english.cmake
set(outputs "")
foreach(environment "LANG=C" "LANG=ja_JP.UTF-8;LANGUAGE=ja" "LANG=en_US.UTF-8")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=LC_ALL --unset=LC_MESSAGES --unset=LANGUAGE
            ${environment} ${PROGRAM} --help
    RESULT_VARIABLE status OUTPUT_VARIABLE help)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help under ${environment} failed (${status})")
  endif()
  if(help MATCHES "[^\t\n -~]")
    message(FATAL_ERROR "${PROGRAM} --help under ${environment} is not plain ASCII:\n${help}")
  endif()
  if(DEFINED first AND NOT help STREQUAL first)
    message(FATAL_ERROR "${PROGRAM} --help differs under ${environment}:\n${help}")
  endif()
  set(first "${help}")
endforeach()
