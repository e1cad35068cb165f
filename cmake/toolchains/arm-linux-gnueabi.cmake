# 32-bit ARM (soft-float, ARMv5TE) Linux, with Debian's cross compiler and its
# static C library; the programs run under qemu-arm. Extended is the software
# variant there.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv5tel)
set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)
set(CMAKE_STRIP arm-linux-gnueabi-strip)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
# Debian's name for the architecture, which the processor alone does not tell.
set(SKCALC_DEBIAN_ARCHITECTURE armel)

set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
