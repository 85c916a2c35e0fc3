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
endfunction()

# A GoogleTest program whose tests are registered with CTest under a label
# naming the area they cover, so one area can be run on its own
# (ctest -L platform).
function(add_area_tests target label)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE test_support GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label})
endfunction()
