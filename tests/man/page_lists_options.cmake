# The manual page documents exactly the options the program knows: every
# option its --help output names is the tag of an item in the page, and the
# page's items name no option that --help does not.
#   cmake -DPROGRAM=<executable> -DPAGE=<roff page> -P page_lists_options.cmake

# Options in a text: a dash or two and a letter, not glued to a word before.
function(find_options text out)
  # Brackets would group list items in CMake; no option needs them.
  string(REPLACE "[" " " text "${text}")
  string(REPLACE "]" " " text "${text}")
  string(REGEX MATCHALL "(^|[^-A-Za-z0-9_])--?[A-Za-z][-A-Za-z0-9]*" found "${text}")
  set(options "")
  foreach(match ${found})
    string(REGEX REPLACE "^[^-]" "" match "${match}")
    list(APPEND options ${match})
  endforeach()
  list(REMOVE_DUPLICATES options)
  set(${out} "${options}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${PROGRAM} --help
  OUTPUT_VARIABLE help RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help failed (${status}): ${errors}")
endif()
find_options("${help}" known)

# The page's item tags: the line after each .TP, with roff's font changes,
# escaped dashes and macro names taken out.
file(STRINGS ${PAGE} lines)
set(tags "")
set(after_tp FALSE)
foreach(line ${lines})
  if(after_tp)
    string(REGEX REPLACE "\\\\f[BIRP]" "" line "${line}")
    string(REPLACE "\\-" "-" line "${line}")
    string(REGEX REPLACE "^\\.[A-Z]+ " "" line "${line}")
    string(APPEND tags " ${line}")
  endif()
  set(after_tp FALSE)
  if(line MATCHES "^\\.TP")
    set(after_tp TRUE)
  endif()
endforeach()
find_options("${tags}" documented)

set(missing ${known})
list(REMOVE_ITEM missing ${documented})
set(extra ${documented})
list(REMOVE_ITEM extra ${known})
if(missing OR extra)
  message(FATAL_ERROR "${PAGE}:\n  options --help names that the page does not document: ${missing}\n"
                      "  options the page documents that --help does not name: ${extra}")
endif()
message(STATUS "${PAGE} documents every option: ${known}")
