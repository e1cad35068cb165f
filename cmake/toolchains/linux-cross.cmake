# Linux on another processor, with Debian's cross compiler and its static C
# library: the build named by SKCALC_PLATFORM, a row of platforms.tsv, whose
# triple names the compiler, binutils and C library, whose Debian
# architecture names the package, and whose emulator runs the programs here.
# The processor is the triple's first field.
if(NOT SKCALC_PLATFORM)
  set(SKCALC_PLATFORM "$ENV{SKCALC_PLATFORM}")
endif()
if(NOT SKCALC_PLATFORM)
  message(FATAL_ERROR "linux-cross.cmake builds a row of platforms.tsv: name it with SKCALC_PLATFORM")
endif()
# The try-compiles of the configure read this file again, in folders of
# their own: they are handed the row's name.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SKCALC_PLATFORM)

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../../platforms.tsv rows REGEX "^[^#]")
list(GET rows 0 header)
string(REPLACE "\t" ";" header "${header}")
foreach(row IN LISTS rows)
  string(REPLACE "\t" ";" fields "${row}")
  list(GET fields 0 name)
  if(name STREQUAL SKCALC_PLATFORM)
    foreach(column IN ITEMS triple deb emulator faults)
      list(FIND header ${column} index)
      list(GET fields ${index} platform_${column})
    endforeach()
  endif()
endforeach()
if(NOT platform_triple OR NOT platform_faults STREQUAL "posix")
  message(FATAL_ERROR "platforms.tsv has no Linux row named '${SKCALC_PLATFORM}'")
endif()

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${platform_triple})
set(CMAKE_C_COMPILER ${platform_triple}-gcc)
set(CMAKE_CXX_COMPILER ${platform_triple}-g++)
set(CMAKE_STRIP ${platform_triple}-strip)
if(platform_emulator MATCHES "^qemu-" AND NOT platform_emulator MATCHES "^qemu-system-")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${platform_emulator})
endif()
set(SKCALC_DEBIAN_ARCHITECTURE ${platform_deb})

# On 32-bit x86, doubles are computed in the SSE2 unit, rounded to 53 bits at
# every step as on x86-64, never in the x87 unit's wider registers. Extended
# (long double) stays on the x87 unit and takes 16 bytes as on x86-64, the
# size of its stored form, not the 12 of the 32-bit default; no library the
# program links is passed one.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^i[3-6]86$")
  set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -m128bit-long-double")
  set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -m128bit-long-double")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${platform_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
