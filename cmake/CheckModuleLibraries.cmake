# Fails when a module loads, directly or through another library, a library
# whose name matches FORBIDDEN (as ldd lists what the loader would load).
#   cmake -DMODULE_FILE=<bin>/Pormel.dll -DFORBIDDEN="platform_ui|freetype|png" -P CheckModuleLibraries.cmake
execute_process(
  COMMAND ldd ${MODULE_FILE}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ldd could not read ${MODULE_FILE}: ${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(found "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  string(REGEX REPLACE " .*$" "" name "${line}")
  if(name MATCHES "${FORBIDDEN}")
    string(APPEND found "\n  ${line}")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "${MODULE_FILE} loads libraries it must not:${found}")
endif()
message(STATUS "${MODULE_FILE} loads none of: ${FORBIDDEN}")
