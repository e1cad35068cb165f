# The shipped Linux x86-64 program links musl instead of glibc: its static
# start-up sets up thread storage and calls main, where glibc's also reads
# /proc/self/exe, asks for random bytes and makes a heap. The product is
# compiled a second time for it, against musl's headers alone; the test
# programs keep the glibc build of the same sources (skcore).
# Sets skcalcMusl when the musl build is made, and skcalcShippedSuffix to
# the suffix of the libraries compiled for it.
set(skcalcMusl OFF)
option(SKCALC_MUSL "Link the static calculator against musl (Debian's musl-dev)" ON)
if(NOT SKCALC_MUSL OR NOT SKCALC_STATIC OR CMAKE_CROSSCOMPILING OR WIN32
   OR NOT CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  return()
endif()

set(muslLibraryDir /usr/lib/x86_64-linux-musl)
set(muslIncludeDir /usr/include/x86_64-linux-musl)
if(NOT EXISTS ${muslLibraryDir}/libc.a OR NOT EXISTS ${muslIncludeDir}/stdint.h)
  message(WARNING "musl (Debian's musl-dev) is not installed: skcalc is linked against glibc "
                  "instead, which works the same but starts slower. `tools/install-deps build` "
                  "as root installs it.")
  return()
endif()
set(skcalcMusl ON)

# The compiler's own headers (stddef.h, stdarg.h) beside musl's.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-resource-dir
                  OUTPUT_VARIABLE compilerResourceDir OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(compilerIncludeDir ${compilerResourceDir}/include)
else()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
                  OUTPUT_VARIABLE compilerIncludeDir OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
                OUTPUT_VARIABLE compilerSupportLibrary OUTPUT_STRIP_TRAILING_WHITESPACE)

# Compiled against musl's headers and the compiler's own, linked between
# musl's start files with its C library and the compiler's support routines
# behind. Unused sections go; code and read-only data share their pages, so
# a run touches as few pages as it can. Without libstdc++ there is no guard
# for function-local statics, and the program has one thread.
add_library(muslCompile INTERFACE)
target_compile_options(muslCompile INTERFACE -nostdinc "SHELL:-isystem ${muslIncludeDir}"
                       "SHELL:-isystem ${compilerIncludeDir}" -ffunction-sections -fdata-sections
                       $<$<COMPILE_LANGUAGE:CXX>:-fno-threadsafe-statics>)
target_link_libraries(muslCompile INTERFACE ${muslLibraryDir}/libc.a ${compilerSupportLibrary}
                      ${muslLibraryDir}/crtn.o)
function(skcalcMuslProgram target)
  target_link_libraries(${target} PRIVATE muslCompile)
  target_link_options(${target} PRIVATE -static -nostdlib ${muslLibraryDir}/crt1.o ${muslLibraryDir}/crti.o
                      -Wl,--gc-sections -Wl,-z,noseparate-code -Wl,--build-id=none)
endfunction()

# The product's libraries once more, against musl: the shipped program's.
skcalcProductLibraries(Musl muslCompile)
set(skcalcShippedSuffix Musl)
