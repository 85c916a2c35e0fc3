# Refuses a module that binds a library lazily (DelayLoadImports.cmake) but
# would still need the library when the module itself is loaded:
#   - a symbol of the library that the module leaves undefined (a variable, a
#     vtable or typeinfo, a weak definition: nothing that a trampoline gives)
#     would be looked up when the module is loaded, and fail, because the
#     library is not loaded then;
#   - a DT_NEEDED entry for the library (linked after all, for example
#     through another library) would load it with the module.
# Symbols of the C++ standard library are left out: the runtime defines them.
#   cmake -DNM=nm -DREADELF=readelf -DCONSUMER_FILE=.../Pormel.dll
#         -DLIBRARY_FILE=.../Coldra.dll -DLIBRARY_NAME=Coldra.dll -P CheckDelayLoadConsumer.cmake

include(${CMAKE_CURRENT_LIST_DIR}/DelayLoadSymbols.cmake)

function(refuse text)
  file(REMOVE ${CONSUMER_FILE})
  message(FATAL_ERROR "${CONSUMER_FILE} binds ${LIBRARY_NAME} lazily, but ${text}")
endfunction()

delay_load_list_symbols(${NM} ${LIBRARY_FILE} --defined-only defined types)
foreach(name IN LISTS defined)
  set("defined:${name}" TRUE)
endforeach()

delay_load_list_symbols(${NM} ${CONSUMER_FILE} --undefined-only undefined types)
set(needed "")
foreach(name IN LISTS undefined)
  if(name MATCHES "^_Z(T[VISTHW])?N?K?S[tabsiod]")
    continue()
  endif()
  if(DEFINED "defined:${name}")
    list(APPEND needed ${name})
  endif()
endforeach()
if(needed)
  set(shown "")
  find_program(CXXFILT c++filt)
  foreach(name IN LISTS needed)
    set(readable ${name})
    if(CXXFILT)
      execute_process(COMMAND ${CXXFILT} ${name} OUTPUT_VARIABLE readable OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
    string(APPEND shown "\n  ${readable}")
  endforeach()
  refuse("it uses symbols of the library that cannot be bound lazily (only exported functions can):${shown}")
endif()

execute_process(
  COMMAND ${READELF} -d ${CONSUMER_FILE}
  OUTPUT_VARIABLE dynamic
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "readelf could not read ${CONSUMER_FILE}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" entries "${dynamic}")
foreach(entry IN LISTS entries)
  if(entry MATCHES "\\[([^]]*)\\]" AND CMAKE_MATCH_1 STREQUAL LIBRARY_NAME)
    refuse("it links the library (DT_NEEDED ${LIBRARY_NAME}), directly or through another library")
  endif()
endforeach()
