# 64-bit IBM Z (big-endian) Linux, with Debian's cross compiler and its static C
# library; the programs run under qemu-s390x. Extended is the software variant
# there.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_STRIP s390x-linux-gnu-strip)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x)
# Debian's name for the architecture, which the processor alone does not tell.
set(SKCALC_DEBIAN_ARCHITECTURE s390x)

set(CMAKE_FIND_ROOT_PATH /usr/s390x-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
