# WebAssembly with the WebAssembly System Interface, with clang, Debian's
# wasi-libc and the compiler's own wasm32 builtins; the module runs under
# Node's node:wasi and in the browser page. Extended is the software variant.
set(CMAKE_SYSTEM_NAME WASI)
# CMake has no platform file of its own for WASI: cmake/Platform/WASI.cmake.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/..)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# No C++ standard library exists for this target, and the program needs none.
set(CMAKE_EXE_LINKER_FLAGS_INIT -nostdlib++)

set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi /usr/include/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
