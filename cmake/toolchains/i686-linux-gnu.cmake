# 32-bit Linux on x86, with Debian's cross compiler and its static C library.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
# Debian's name for the architecture, which the processor alone does not tell.
set(SKCALC_DEBIAN_ARCHITECTURE i386)

# Doubles are computed in the SSE2 unit, rounded to 53 bits at every step as
# on x86-64, never in the x87 unit's wider registers. Extended (long double)
# stays on the x87 unit and takes 16 bytes as on x86-64, the size of its
# stored form, not the 12 of the 32-bit default; no library the program
# links is passed one.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -m128bit-long-double")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -m128bit-long-double")

set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
