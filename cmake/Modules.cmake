# Helpers shared by every folder's CMakeLists.

# A loadable module that stands for a Windows DLL: the file carries the DLL's
# own name ("Coldra.dll"), so that code which loads or names it by its Windows
# file name finds it unchanged.
function(add_windows_module target)
  add_library(${target} SHARED ${ARGN})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ".dll"
    OUTPUT_NAME ${target}
    NO_SONAME OFF)
  target_link_options(${target} PRIVATE -Wl,-soname,${target}.dll)
  # LoadLibraryExW takes only a module that no one but its owner may write,
  # in a folder no one else may write: a umask that lets the group write
  # (002) must reach neither the module nor the folder it is built into.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND chmod go-w $<TARGET_FILE:${target}> $<TARGET_FILE_DIR:${target}>
    VERBATIM)
endfunction()

# A GoogleTest program whose tests are registered with CTest under a label
# naming the area they cover, so one area can be run on its own
# (ctest -L platform).
#
#   add_area_tests(telemetry_process_tests telemetry PROCESSES a.cpp b.cpp)
#
# PROCESSES marks a program whose tests start several processes: each of
# them takes the CTest resource lock "processes", so that no two such tests
# (of any area) run beside each other and time each other out.
set(AREA_TESTS_PROCESSES_LOCK processes)

function(add_area_tests target label)
  set(sources ${ARGN})
  set(properties LABELS ${label})
  if(sources AND "${ARGV2}" STREQUAL "PROCESSES")
    list(REMOVE_AT sources 0)
    list(APPEND properties RESOURCE_LOCK ${AREA_TESTS_PROCESSES_LOCK})
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE test_support GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()

# Resources compiled into a module or program, found at run time with
# FindResourceW/LoadResource/LockResource/SizeofResource:
#
#   add_module_resources(Pormel PSPROC 101 resources/procset.ps
#                               RCDATA 7 data/table.bin
#                               24 2 Pormel.manifest)
#
# Arguments come in threes: the type (a name such as PSPROC, a number, or
# one of the predefined types by name: RCDATA, DIALOG, STRING, HTML,
# MANIFEST, ...), the id (a number, or a name) and the file (relative to the
# current source folder). Names are kept in upper case and may hold letters, digits, "_",
# "." and "-". The bytes are turned into a generated source that is built
# into the target (which links the platform library); editing a file
# regenerates it.
set(PLATFORM_RESOURCE_GENERATOR ${CMAKE_CURRENT_LIST_DIR}/GenerateResourceTable.cmake)

function(add_module_resources target)
  set(arguments ${ARGN})
  list(LENGTH arguments count)
  math(EXPR remainder "${count} % 3")
  if(count EQUAL 0 OR NOT remainder EQUAL 0)
    message(FATAL_ERROR "add_module_resources(${target}): give TYPE ID FILE for each resource")
  endif()
  set(listing "")
  set(files "")
  while(arguments)
    list(POP_FRONT arguments type id file)
    foreach(key IN ITEMS ${type} ${id})
      if(NOT key MATCHES "^[A-Za-z0-9_.-]+$")
        message(FATAL_ERROR "add_module_resources(${target}): '${key}' is not a resource type or id")
      endif()
      if(key MATCHES "^[0-9]+$" AND (key EQUAL 0 OR key GREATER 65535))
        message(FATAL_ERROR "add_module_resources(${target}): number ${key} is not between 1 and 65535")
      endif()
    endforeach()
    get_filename_component(path ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "add_module_resources(${target}): no file ${path}")
    endif()
    string(APPEND listing "${type}|${id}|${path}\n")
    list(APPEND files ${path})
  endwhile()

  set(listFile ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.txt)
  file(WRITE ${listFile}.new "${listing}")
  configure_file(${listFile}.new ${listFile} COPYONLY)  # touched only when the list changes
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DLIST_FILE=${listFile} -DOUTPUT=${output} -P ${PLATFORM_RESOURCE_GENERATOR}
    DEPENDS ${files} ${listFile} ${PLATFORM_RESOURCE_GENERATOR}
    COMMENT "Generating the resource table of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()

# Lazy binding of libraries: add_delay_load_imports(target LIB...).
include(${CMAKE_CURRENT_LIST_DIR}/DelayLoadImports.cmake)

# A fuzz target: the sources define LLVMFuzzerTestOneInput and, optionally,
# FuzzSeedInputs (tests/support/fuzz/FuzzTarget.h). It runs in CTest as
# Fuzz.<target> with the labels "fuzz" and the area's, a fixed number of
# mutated inputs (FUZZ_RUNS, default 5000) and at most FUZZ_SECONDS (default
# 60) seconds, so that CI's time stays bounded; the sanitizer configuration
# is what turns a bad access into a failure.
#
#   add_fuzz_target(fuzz_escapes complugins EscapesFuzz.cpp)
#   target_link_libraries(fuzz_escapes PRIVATE complugins)
set(FUZZ_RUNS 5000 CACHE STRING "Mutated inputs each fuzz target runs in CTest")
set(FUZZ_SECONDS 60 CACHE STRING "Longest time in seconds each fuzz target runs in CTest")

function(add_fuzz_target target label)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE fuzz_driver)
  add_test(NAME Fuzz.${target} COMMAND ${target} --runs ${FUZZ_RUNS} --seconds ${FUZZ_SECONDS}
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(Fuzz.${target} PROPERTIES LABELS "fuzz;${label}")
endfunction()
