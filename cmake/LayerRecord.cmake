# The layers of the tree, lowest first: platform/, platform/ui/, outside/,
# utilitiesstaticlib/, the system's own folders (complugins/ below
# complugins/renps/, TelemetryHelper/, faxphonebook/, jobtracker/), tools/,
# then tests/ and bench/. Code includes and links only its own layer and the
# ones below it. layer_record_targets writes every target of the build with
# its folder and the libraries it links, for the test that checks it
# (CheckLayers.cmake).

function(layer_collect_targets directory out)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    layer_collect_targets(${child} child_targets)
    list(APPEND targets ${child_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(layer_record_targets file)
  layer_collect_targets(${CMAKE_SOURCE_DIR} targets)
  set(lines "")
  foreach(target IN LISTS targets)
    get_target_property(folder ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${folder})
    get_target_property(type ${target} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${target} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    # Only the build's own targets count; generator expressions are read
    # for the target they name.
    set(own "")
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(TARGET ${link})
        get_target_property(imported ${link} IMPORTED)
        if(NOT imported)
          list(APPEND own ${link})
        endif()
      endif()
    endforeach()
    list(REMOVE_DUPLICATES own)
    string(REPLACE ";" "," own "${own}")
    string(APPEND lines "${target}|${folder}|${own}\n")
  endforeach()
  file(WRITE ${file} "${lines}")
endfunction()
