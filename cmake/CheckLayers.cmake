# Fails when an include or a link runs upward through the layers named in
# LayerRecord.cmake.
#   cmake -DSOURCE_DIR=<tree> -DTARGETS_FILE=<build>/layers/targets.txt -P CheckLayers.cmake

# The layer of a path relative to the tree, as a number (higher is above);
# -1 for folders outside the layers (cmake/, samples/, ...).
function(layer_of path out)
  if(path MATCHES "^platform/ui(/|$)")
    set(rank 1)
  elseif(path MATCHES "^platform(/|$)")
    set(rank 0)
  elseif(path MATCHES "^outside(/|$)")
    set(rank 2)
  elseif(path MATCHES "^utilitiesstaticlib(/|$)")
    set(rank 3)
  elseif(path MATCHES "^complugins/renps(/|$)")
    set(rank 5)
  elseif(path MATCHES "^(complugins|TelemetryHelper|faxphonebook|jobtracker)(/|$)")
    set(rank 4)
  elseif(path MATCHES "^tools(/|$)")
    set(rank 6)
  elseif(path MATCHES "^(tests|bench)(/|$)")
    set(rank 7)
  else()
    set(rank -1)
  endif()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

set(problems "")

# Includes: every source of the layered folders, each "folder/..." include.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp
  ${SOURCE_DIR}/outside/*.h ${SOURCE_DIR}/outside/*.cpp
  ${SOURCE_DIR}/utilitiesstaticlib/*.h ${SOURCE_DIR}/utilitiesstaticlib/*.cpp
  ${SOURCE_DIR}/complugins/*.h ${SOURCE_DIR}/complugins/*.cpp
  ${SOURCE_DIR}/TelemetryHelper/*.h ${SOURCE_DIR}/TelemetryHelper/*.cpp
  ${SOURCE_DIR}/faxphonebook/*.h ${SOURCE_DIR}/faxphonebook/*.cpp
  ${SOURCE_DIR}/jobtracker/*.h ${SOURCE_DIR}/jobtracker/*.cpp
  ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp)
foreach(source IN LISTS sources)
  layer_of(${source} own)
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
    layer_of(${included} theirs)
    if(theirs GREATER own)
      string(APPEND problems "\n  ${source} includes ${included}")
    endif()
  endforeach()
endforeach()

# Links: each target of the build and the build's own targets it links.
file(STRINGS ${TARGETS_FILE} records)
foreach(record IN LISTS records)
  string(REPLACE "|" ";" fields "${record}")
  list(GET fields 0 target)
  list(GET fields 1 folder)
  set("folder_of_${target}" ${folder})
endforeach()
foreach(record IN LISTS records)
  string(REPLACE "|" ";" fields "${record}")
  list(LENGTH fields count)
  if(count LESS 3)
    continue()
  endif()
  list(GET fields 0 target)
  list(GET fields 1 folder)
  list(GET fields 2 links)
  string(REPLACE "," ";" links "${links}")
  layer_of(${folder} own)
  foreach(link IN LISTS links)
    if(DEFINED "folder_of_${link}")
      layer_of(${folder_of_${link}} theirs)
      if(theirs GREATER own)
        string(APPEND problems "\n  ${target} (${folder}) links ${link} (${folder_of_${link}})")
      endif()
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Includes or links that run upward through the layers:${problems}")
endif()
list(LENGTH sources checked)
message(STATUS "Layers hold: ${checked} sources and their includes, and every target's links")
