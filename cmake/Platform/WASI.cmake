# The WebAssembly System Interface as a CMake platform: programs are .wasm
# modules, linked statically, with no shared libraries.
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set_property(GLOBAL PROPERTY TARGET_SUPPORTS_SHARED_LIBS FALSE)
