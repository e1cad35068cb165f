# 64-bit little-endian MIPS Linux, with Debian's cross compiler and its static C
# library; the programs run under qemu-mips64el. Extended is the software
# variant there.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(CMAKE_C_COMPILER mips64el-linux-gnuabi64-gcc)
set(CMAKE_CXX_COMPILER mips64el-linux-gnuabi64-g++)
set(CMAKE_STRIP mips64el-linux-gnuabi64-strip)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-mips64el)
# Debian's name for the architecture, which the processor alone does not tell.
set(SKCALC_DEBIAN_ARCHITECTURE mips64el)

set(CMAKE_FIND_ROOT_PATH /usr/mips64el-linux-gnuabi64)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
