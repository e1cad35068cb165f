# 64-bit little-endian POWER Linux, with Debian's cross compiler and its static
# C library; the programs run under qemu-ppc64le. Extended is the software
# variant there.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CMAKE_C_COMPILER powerpc64le-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER powerpc64le-linux-gnu-g++)
set(CMAKE_STRIP powerpc64le-linux-gnu-strip)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-ppc64le)
# Debian's name for the architecture, which the processor alone does not tell.
set(SKCALC_DEBIAN_ARCHITECTURE ppc64el)

set(CMAKE_FIND_ROOT_PATH /usr/powerpc64le-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
