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
  _platform_module_file_trusted(${target})
endfunction()

# LoadLibraryExW takes only a module that no one but its owner may write, in
# a folder no one else may write: a umask that lets the group write (002)
# must reach neither the module nor the folder it is built into.
function(_platform_module_file_trusted target)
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
# current source folder). Names are kept in upper case and may hold letters,
# digits, "_", "." and "-". The target (which links the platform library)
# gets a generated source that holds its resources in its resource section
# (platform/ResourceSectionFormat.h) and registers them when it is loaded;
# editing a file regenerates it. The function may be called more than once
# for a target, and together with add_string_table_resources; a type and id
# given twice fails the build.
set(PLATFORM_RESOURCE_GENERATOR platform_resource_generator)

function(add_module_resources target)
  if(NOT ARGN)
    message(FATAL_ERROR "add_module_resources(${target}): give TYPE ID FILE for each resource")
  endif()
  _platform_resource_source(${target} module)
  _platform_add_resource_files(add_module_resources ${target} ${ARGN})
endfunction()

# A string table from a text file, as the RT_STRING resources that
# LoadStringW (platform/StringTables.h) reads:
#
#   add_string_table_resources(Lessom_English FILE texts/English.txt)
#
# The file (relative to the current source folder) is UTF-8, one text a
# line: its number (0 to 65535), a tab, the text; in the text \n, \t and \\
# stand for a line break, a tab and a backslash. Lines starting with # and
# blank lines are skipped (the whole format:
# platform/resourcewriter/StringTableSource.h). A line without a tab, a
# number out of range or given twice, or a bad escape fails the build naming
# the file and line. Works for targets of add_module_resources (or any
# module or program linking the platform library) and of add_data_module.
function(add_string_table_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FILE" "")
  if(NOT arg_FILE OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_string_table_resources(${target}): give FILE and the text file, and nothing else")
  endif()
  get_filename_component(path "${arg_FILE}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  _platform_file_generated("${path}" generated)
  if(NOT EXISTS "${path}" AND NOT generated)
    message(FATAL_ERROR "add_string_table_resources(${target}): no file ${path}")
  endif()
  _platform_resource_source(${target} module)
  _platform_add_resource_line(${target} "strings\t${path}" "${path}")
endfunction()

# A module that holds resources and nothing else, for loading with
# LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE):
#
#   add_data_module(Lessom_English OUTPUT_NAME Lessom
#                   OUTPUT_DIRECTORY "${LANGUAGE_DATA}/V5.0/English"
#                   RCDATA 1 English/about.txt)
#   add_string_table_resources(Lessom_English FILE English/texts.txt)
#
# The file is "<OUTPUT_NAME>.dll" in OUTPUT_DIRECTORY (relative to the
# current build folder; it may hold spaces), so several targets may build
# the same file name into folders of their own. Resources are given in
# threes as for add_module_resources, here or with later calls of
# add_module_resources or add_string_table_resources; a data module without
# any fails the build. The module is a shared object of the resource section
# alone, built from generated C and linked without start files or libraries:
# no code, no constructors, no libraries it needs, and nothing that registers
# its resources, so only a load as data finds them. Like add_windows_module
# it is left writable by no one but its owner, in a folder likewise.
function(add_data_module target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "OUTPUT_NAME;OUTPUT_DIRECTORY" "")
  if(NOT arg_OUTPUT_NAME OR NOT arg_OUTPUT_DIRECTORY)
    message(FATAL_ERROR "add_data_module(${target}): give OUTPUT_NAME and OUTPUT_DIRECTORY")
  endif()
  get_filename_component(folder "${arg_OUTPUT_DIRECTORY}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  add_library(${target} SHARED)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ".dll"
    OUTPUT_NAME "${arg_OUTPUT_NAME}"
    LIBRARY_OUTPUT_DIRECTORY "${folder}"
    LINKER_LANGUAGE C)
  # No instrumentation either: a sanitizer would add code and its library.
  target_compile_options(${target} PRIVATE -fno-sanitize=all)
  target_link_options(${target} PRIVATE -fno-sanitize=all -nostdlib)
  _platform_module_file_trusted(${target})
  _platform_resource_source(${target} data)
  if(arg_UNPARSED_ARGUMENTS)
    _platform_add_resource_files(add_data_module ${target} ${arg_UNPARSED_ARGUMENTS})
  endif()
endfunction()

# Whether the file is made by the build (a custom command's output marked
# GENERATED in this folder): such a file need not exist when CMake runs.
function(_platform_file_generated path resultVariable)
  get_source_file_property(generated "${path}" GENERATED)
  if(generated)
    set(${resultVariable} TRUE PARENT_SCOPE)
  else()
    set(${resultVariable} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Gives the target its generated resource source, once: "module" for code
# that registers the resources when it loads, "data" for a data module. The
# list of resources is the target's PLATFORM_RESOURCE_LIST, written at
# generate time (and only rewritten when it changes), so every call made for
# the target counts, in any order.
function(_platform_resource_source target kind)
  get_property(existing TARGET ${target} PROPERTY PLATFORM_RESOURCE_KIND)
  if(existing)
    return()
  endif()
  set_property(TARGET ${target} PROPERTY PLATFORM_RESOURCE_KIND ${kind})
  set(listFile ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.txt)
  file(GENERATE OUTPUT ${listFile} CONTENT "$<JOIN:$<TARGET_PROPERTY:${target},PLATFORM_RESOURCE_LIST>,\n>\n")
  if(kind STREQUAL "data")
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.c)
  else()
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  endif()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${PLATFORM_RESOURCE_GENERATOR} ${kind} ${listFile} ${output}
    DEPENDS ${PLATFORM_RESOURCE_GENERATOR} ${listFile}
    COMMENT "Generating the resource section of ${target}"
    VERBATIM)
  set_property(TARGET ${target} PROPERTY PLATFORM_RESOURCE_SOURCE ${output})
  target_sources(${target} PRIVATE ${output})
endfunction()

# Adds a line to the target's resource list; the file it names is a
# dependency of the generated source.
function(_platform_add_resource_line target line file)
  set_property(TARGET ${target} APPEND PROPERTY PLATFORM_RESOURCE_LIST "${line}")
  get_property(output TARGET ${target} PROPERTY PLATFORM_RESOURCE_SOURCE)
  add_custom_command(OUTPUT ${output} APPEND DEPENDS "${file}")
endfunction()

# Checks TYPE ID FILE triples and adds them to the target's resource list.
function(_platform_add_resource_files caller target)
  set(arguments ${ARGN})
  list(LENGTH arguments count)
  math(EXPR remainder "${count} % 3")
  if(count EQUAL 0 OR NOT remainder EQUAL 0)
    message(FATAL_ERROR "${caller}(${target}): give TYPE ID FILE for each resource")
  endif()
  while(arguments)
    list(POP_FRONT arguments type id file)
    foreach(key IN ITEMS ${type} ${id})
      if(NOT key MATCHES "^[A-Za-z0-9_.-]+$")
        message(FATAL_ERROR "${caller}(${target}): '${key}' is not a resource type or id")
      endif()
      if(key MATCHES "^[0-9]+$" AND (key EQUAL 0 OR key GREATER 65535))
        message(FATAL_ERROR "${caller}(${target}): number ${key} is not between 1 and 65535")
      endif()
    endforeach()
    get_filename_component(path "${file}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    _platform_file_generated("${path}" generated)
    if(NOT EXISTS "${path}" AND NOT generated)
      message(FATAL_ERROR "${caller}(${target}): no file ${path}")
    endif()
    _platform_add_resource_line(${target} "resource\t${type}\t${id}\t${path}" "${path}")
  endwhile()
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
