# Every text of the interface has a finished translation in every .ts file.
# Runs lupdate over the sources into a copy of each file, so a text added to
# the program but not yet to the translations counts as untranslated too.
#   cmake -DINPUTS=<build>/translation_inputs.cmake -DWORK=<dir> -P translations_complete.cmake
include(${INPUTS})
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(problems "")
foreach(ts ${TS_FILES})
  get_filename_component(name ${ts} NAME)
  file(COPY ${ts} DESTINATION ${WORK})
  execute_process(
    COMMAND ${LUPDATE} ${LUPDATE_OPTIONS} ${TEXT_SOURCES} -ts ${WORK}/${name}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "lupdate failed on ${name}: ${errors}")
  endif()
  file(READ ${WORK}/${name} content)
  # A semicolon would split the list of messages; no check needs it.
  string(REPLACE ";" "," content "${content}")
  string(REGEX MATCHALL "<message[^>]*>([^<]|<[^/]|</[^m])*</message>" entries "${content}")
  foreach(entry ${entries})
    string(REGEX MATCH "<source>([^<]*)</source>" _ "${entry}")
    set(source "${CMAKE_MATCH_1}")
    if(entry MATCHES "<translation[^>]*type=\"(unfinished|vanished|obsolete)\"")
      list(APPEND problems "${name}: '${source}' is ${CMAKE_MATCH_1}")
    elseif(NOT entry MATCHES "<translation[^>]*>[^<]+</translation>")
      list(APPEND problems "${name}: '${source}' has no translation")
    endif()
  endforeach()
  if(NOT entries)
    list(APPEND problems "${name}: no texts found")
  endif()
endforeach()
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Translations to finish (cmake --build <build> --target update_translations, then translate):\n  ${text}")
endif()
message(STATUS "Every text is translated in: ${TS_FILES}")
