# 64-bit RISC-V Linux, with Debian's cross compiler and its static C library;
# the programs run under qemu-user. Extended is the software variant there.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CMAKE_C_COMPILER riscv64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER riscv64-linux-gnu-g++)
set(CMAKE_STRIP riscv64-linux-gnu-strip)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-riscv64)
# Debian\'s name for the architecture, which the processor alone does not tell.
set(SKCALC_DEBIAN_ARCHITECTURE riscv64)

set(CMAKE_FIND_ROOT_PATH /usr/riscv64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
