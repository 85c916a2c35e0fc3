# Writes the lazy-binding trampolines of one consumer for one library (see
# DelayLoadImports.cmake), as a C source holding assembly:
#   cmake -DNM=nm -DLIBRARY_FILE=.../Coldra.dll -DLIBRARY_NAME=Coldra.dll
#         -DCONSUMER=Pormel -DOUTPUT=.../Coldra.c -P GenerateDelayLoadImports.cmake
#
# Per exported function: a hidden trampoline of its symbol name that jumps
# through the function's slot, and a binding stub that the slot holds until
# the library is bound; the stub puts the slot number in r11 and enters the
# library's resolver stub, which keeps the argument registers, calls the
# support's __delayLoadHelper2 and jumps to the function it answers, or to
# __delayLoadRaiseFailure when it answers none. The data follow
# platform/DelayLoadDescriptor.h.

foreach(argument IN ITEMS NM LIBRARY_FILE LIBRARY_NAME CONSUMER OUTPUT)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "GenerateDelayLoadImports: ${argument} is not given")
  endif()
endforeach()
if(NOT LIBRARY_NAME MATCHES "^[A-Za-z0-9_.+-]+$")
  message(FATAL_ERROR "GenerateDelayLoadImports: '${LIBRARY_NAME}' cannot be written as a library name")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/DelayLoadSymbols.cmake)
delay_load_list_symbols(${NM} ${LIBRARY_FILE} --defined-only names types)

# Text ("T") and indirect ("i") functions; every shared object also exports
# its own _init and _fini, which are not the library's functions.
set(functions "")
foreach(name type IN ZIP_LISTS names types)
  if(NOT (type STREQUAL "T" OR type STREQUAL "i") OR name STREQUAL "_init" OR name STREQUAL "_fini")
    continue()
  endif()
  if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_.$]*$")
    message(FATAL_ERROR "GenerateDelayLoadImports: ${LIBRARY_NAME} exports '${name}', which cannot be bound "
                        "lazily (a versioned or unusual symbol name)")
  endif()
  list(APPEND functions ${name})
endforeach()
list(LENGTH functions count)
if(count EQUAL 0)
  message(FATAL_ERROR "GenerateDelayLoadImports: ${LIBRARY_NAME} exports no functions")
endif()
math(EXPR last "${count} - 1")

# One line of the assembly, as a C string.
function(emit text)
  set(assembly "${assembly}  \"${text}\\n\"\n" PARENT_SCOPE)
endfunction()

set(assembly "")
emit("  .pushsection .text")
# The trampolines.
foreach(index RANGE ${last})
  list(GET functions ${index} name)
  math(EXPR offset "${index} * 8")
  emit("  .p2align 4")
  emit("  .globl ${name}")
  emit("  .hidden ${name}")
  emit("  .type ${name}, @function")
  emit("${name}:")
  emit("  jmp *.Ldelayimp_slots+${offset}(%rip)")
  emit("  .size ${name}, .-${name}")
endforeach()
# The binding stubs.
foreach(index RANGE ${last})
  emit("  .p2align 3")
  emit(".Ldelayimp_bind_${index}:")
  emit("  movl $${index}, %r11d")
  emit("  jmp .Ldelayimp_resolve")
endforeach()
# The resolver stub: entered with the stack of the call (return address on
# top) and the slot number in r11. It keeps rdi rsi rdx rcx r8 r9 (the
# integer arguments), rax (the vector-register count of a variadic call) and
# xmm0-xmm7 (the vector arguments) in an aligned frame.
emit("  .p2align 4")
emit(".Ldelayimp_resolve:")
emit("  .cfi_startproc")
emit("  pushq %rbp")
emit("  .cfi_def_cfa_offset 16")
emit("  .cfi_offset %rbp, -16")
emit("  movq %rsp, %rbp")
emit("  .cfi_def_cfa_register %rbp")
emit("  andq $-16, %rsp")
emit("  subq $192, %rsp")
set(integerRegisters rdi rsi rdx rcx r8 r9 rax)
set(offset 0)
foreach(register IN LISTS integerRegisters)
  emit("  movq %${register}, ${offset}(%rsp)")
  math(EXPR offset "${offset} + 8")
endforeach()
foreach(register RANGE 7)
  math(EXPR offset "64 + ${register} * 16")
  emit("  movaps %xmm${register}, ${offset}(%rsp)")
endforeach()
emit("  leaq .Ldelayimp_descriptor(%rip), %rdi")
emit("  movq %r11, %rsi")
emit("  call __delayLoadHelper2")
emit("  movq %rax, %r11")
set(offset 0)
foreach(register IN LISTS integerRegisters)
  emit("  movq ${offset}(%rsp), %${register}")
  math(EXPR offset "${offset} + 8")
endforeach()
foreach(register RANGE 7)
  math(EXPR offset "64 + ${register} * 16")
  emit("  movaps ${offset}(%rsp), %xmm${register}")
endforeach()
emit("  movq %rbp, %rsp")
emit("  popq %rbp")
emit("  .cfi_def_cfa %rsp, 8")
emit("  testq %r11, %r11")
emit("  jz .Ldelayimp_failed")
emit("  jmp *%r11")
# No function: leave as if the caller had called the failure raiser, so the
# exception unwinds from a C++ frame straight into the caller.
emit(".Ldelayimp_failed:")
emit("  jmp __delayLoadRaiseFailure")
emit("  .cfi_endproc")
emit("  .popsection")

# The names.
emit("  .pushsection .rodata,\\\"a\\\",@progbits")
emit(".Ldelayimp_dll:")
emit("  .asciz \\\"${LIBRARY_NAME}\\\"")
foreach(index RANGE ${last})
  list(GET functions ${index} name)
  emit(".Ldelayimp_name_${index}:")
  emit("  .asciz \\\"${name}\\\"")
endforeach()
emit("  .popsection")
# The name and first-slot tables, the slots and the descriptor.
emit("  .pushsection .data.rel.ro,\\\"aw\\\",@progbits")
emit("  .p2align 3")
emit(".Ldelayimp_names:")
foreach(index RANGE ${last})
  emit("  .quad .Ldelayimp_name_${index}")
endforeach()
emit(".Ldelayimp_unbound:")
foreach(index RANGE ${last})
  emit("  .quad .Ldelayimp_bind_${index}")
endforeach()
emit("  .popsection")
emit("  .pushsection .data,\\\"aw\\\",@progbits")
emit("  .p2align 3")
emit(".Ldelayimp_slots:")
foreach(index RANGE ${last})
  emit("  .quad .Ldelayimp_bind_${index}")
endforeach()
emit(".Ldelayimp_descriptor:")
emit("  .quad .Ldelayimp_dll, .Ldelayimp_names, .Ldelayimp_slots, .Ldelayimp_unbound, ${count}, 0")
emit("  .popsection")
# The module's list of descriptors, found by the support at run time.
emit("  .pushsection delay_load_descriptors,\\\"aw\\\",@progbits")
emit("  .p2align 3")
emit("  .quad .Ldelayimp_descriptor")
emit("  .popsection")

file(WRITE ${OUTPUT} "/* Generated from ${LIBRARY_NAME} by GenerateDelayLoadImports.cmake: the lazy-binding
   trampolines of ${CONSUMER} for its ${count} exported functions. Do not edit. */
#if defined(__x86_64__)
__asm__(
${assembly});
#else
#error \"Lazy binding of libraries (add_delay_load_imports) is written for x86_64 only\"
#endif
")
