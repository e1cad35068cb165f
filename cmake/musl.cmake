# The shipped Linux x86-64 program links musl instead of glibc: its static
# start-up sets up thread storage and calls main, where glibc's also reads
# /proc/self/exe, asks for random bytes and makes a heap. The product is
# compiled a second time for it, against musl's headers alone; the test
# programs keep the glibc build of the same sources (skcore).
# Sets skcalcMusl when the musl build is made.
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

add_library(skcalcMuslObjects OBJECT ${skcoreSources} app/main.cpp)
target_include_directories(skcalcMuslObjects PRIVATE ${PROJECT_SOURCE_DIR}
                           ${PROJECT_SOURCE_DIR}/extended/${SKCALC_EXTENDED})
target_compile_options(skcalcMuslObjects PRIVATE ${skcalcProductOptions}
  -nostdinc "SHELL:-isystem ${muslIncludeDir}" "SHELL:-isystem ${compilerIncludeDir}"
  -fno-threadsafe-statics -ffunction-sections -fdata-sections)
set(skcalcObjects $<TARGET_OBJECTS:skcalcMuslObjects>)
if(SKCALC_EXTENDED STREQUAL "soft")
  add_library(softExtendedMuslObjects OBJECT ${softExtendedSources})
  target_include_directories(softExtendedMuslObjects PRIVATE ${PROJECT_SOURCE_DIR}
                             ${PROJECT_SOURCE_DIR}/extended/soft)
  target_compile_options(softExtendedMuslObjects PRIVATE ${skcalcProductOptions}
    -nostdinc "SHELL:-isystem ${muslIncludeDir}" "SHELL:-isystem ${compilerIncludeDir}"
    -ffunction-sections -fdata-sections)
  target_include_directories(skcalcMuslObjects PRIVATE ${PROJECT_SOURCE_DIR}/extended/soft)
  list(APPEND skcalcObjects $<TARGET_OBJECTS:softExtendedMuslObjects>)
endif()

# musl's start files around the objects, its C library and the compiler's
# support routines behind them. Unused sections go; code and read-only data
# share their pages, so a run touches as few pages as it can.
add_executable(skcalc ${skcalcObjects})
set_target_properties(skcalc PROPERTIES LINKER_LANGUAGE CXX)
target_link_options(skcalc PRIVATE -static -nostdlib ${muslLibraryDir}/crt1.o ${muslLibraryDir}/crti.o
  -Wl,--gc-sections -Wl,-z,noseparate-code -Wl,--build-id=none)
target_link_libraries(skcalc PRIVATE ${muslLibraryDir}/libc.a ${compilerSupportLibrary}
                      ${muslLibraryDir}/crtn.o)
