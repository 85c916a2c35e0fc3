# Lazy binding of libraries: a module calls a library's functions without
# linking it, and the library is loaded on the first call (platform/DelayLoad.h
# says how, and what the module's hooks decide).
#
#   add_delay_load_imports(Pormel Coldra Mivrel)
#
# For each library (a shared-library target) the target gets:
#   - a generated source with a trampoline for each function that the built
#     library exports (nm -D: text and indirect-function symbols), under the
#     function's own symbol name but hidden, so calls that the target's code
#     makes to the library bind to them; the source is generated again
#     whenever the library is rebuilt;
#   - the library's include directories and compile definitions, but no link
#     to it, so the target carries no DT_NEEDED entry for it;
#   - a check after each link that refuses the target (and deletes the file)
#     when it still needs a symbol of the library that no trampoline can give
#     (a variable, a vtable or typeinfo, a weak definition) or when it links
#     the library after all (for example through another library);
#   - the support's resolver, platform_delayimp.
# Weak (inline and template) definitions that a library exports get no
# trampoline: every module compiles its own copy of them, and a trampoline
# would take calls of the module's own copies over.
# The module defines the support's hooks (__pfnDliNotifyHook2, and
# __pfnDliFailureHook2 if it wants one).
set(DELAY_LOAD_IMPORTS_GENERATOR ${CMAKE_CURRENT_LIST_DIR}/GenerateDelayLoadImports.cmake)
set(DELAY_LOAD_IMPORTS_CHECK ${CMAKE_CURRENT_LIST_DIR}/CheckDelayLoadConsumer.cmake)
set(DELAY_LOAD_IMPORTS_SYMBOLS ${CMAKE_CURRENT_LIST_DIR}/DelayLoadSymbols.cmake)

function(add_delay_load_imports target)
  if(NOT ARGN)
    message(FATAL_ERROR "add_delay_load_imports(${target}): name the libraries to bind lazily")
  endif()
  if(NOT CMAKE_NM OR NOT CMAKE_READELF)
    message(FATAL_ERROR "add_delay_load_imports(${target}): nm and readelf are needed (binutils)")
  endif()
  foreach(library IN LISTS ARGN)
    if(NOT TARGET ${library})
      message(FATAL_ERROR "add_delay_load_imports(${target}): ${library} is not a target")
    endif()
    get_target_property(libraryType ${library} TYPE)
    if(NOT libraryType STREQUAL "SHARED_LIBRARY")
      message(FATAL_ERROR "add_delay_load_imports(${target}): ${library} is not a shared library")
    endif()
    get_property(imports TARGET ${target} PROPERTY DELAY_LOAD_IMPORTS)
    if(library IN_LIST imports)
      message(FATAL_ERROR "add_delay_load_imports(${target}): ${library} is named twice")
    endif()
    set_property(TARGET ${target} APPEND PROPERTY DELAY_LOAD_IMPORTS ${library})

    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_delayimp/${library}.c)
    add_custom_command(
      OUTPUT ${source}
      COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY_FILE=$<TARGET_FILE:${library}>
              -DLIBRARY_NAME=$<TARGET_FILE_NAME:${library}> -DCONSUMER=${target} -DOUTPUT=${source}
              -P ${DELAY_LOAD_IMPORTS_GENERATOR}
      DEPENDS ${library} ${DELAY_LOAD_IMPORTS_GENERATOR} ${DELAY_LOAD_IMPORTS_SYMBOLS}
      COMMENT "Generating the lazy-binding trampolines of ${target} for ${library}"
      VERBATIM)
    target_sources(${target} PRIVATE ${source})
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_COMPILE_DEFINITIONS>)
    add_custom_command(
      TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DREADELF=${CMAKE_READELF} -DCONSUMER_FILE=$<TARGET_FILE:${target}>
              -DLIBRARY_FILE=$<TARGET_FILE:${library}> -DLIBRARY_NAME=$<TARGET_FILE_NAME:${library}>
              -P ${DELAY_LOAD_IMPORTS_CHECK}
      COMMENT "Checking that ${target} binds ${library} only lazily"
      VERBATIM)
  endforeach()
  target_link_libraries(${target} PRIVATE platform_delayimp)
  # The bounds of the descriptor list stay inside the module.
  target_link_options(${target} PRIVATE LINKER:-z,start-stop-visibility=hidden)
endfunction()
