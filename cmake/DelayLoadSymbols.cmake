# The dynamic symbols of a shared object as nm lists them, for the scripts of
# lazy binding (GenerateDelayLoadImports.cmake, CheckDelayLoadConsumer.cmake):
#   delay_load_list_symbols(<nm> <file> <nm option> <names var> <types var>)
# sets two lists of the same length: the symbol names and their nm type
# letters ("T", "U", "D", ...).
function(delay_load_list_symbols nm file option namesVariable typesVariable)
  execute_process(
    COMMAND ${nm} -D ${option} ${file}
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "nm could not list ${file}: ${errors}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(names "")
  set(types "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F ]*([A-Za-z]) ([^ ]+)$")
      list(APPEND types ${CMAKE_MATCH_1})
      list(APPEND names ${CMAKE_MATCH_2})
    endif()
  endforeach()
  set(${namesVariable} ${names} PARENT_SCOPE)
  set(${typesVariable} ${types} PARENT_SCOPE)
endfunction()
