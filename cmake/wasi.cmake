# The calculator as a WebAssembly module (platform/wasi): its own _start and
# exports, no C++ standard library, memcpy and memset from wasi-libc.
find_program(SKCALC_WASM_OPT wasm-opt REQUIRED)

# WebAssembly raises no floating-point exception to keep in order: the
# software Extended raises its faults itself.
target_compile_options(skcalcProduct INTERFACE -fno-trapping-math)

# The module's stack lies below the data: running out of it wraps below
# address 0 and traps, instead of overwriting the data behind it, and
# reportTrap tells it from other accesses out of bounds.
# binaryen's asyncify then lets fd_read suspend the module (a browser waits
# for a typed line that way), on the functions that can be on the stack
# then (cmake/asyncify.cmake), and the size pass after it optimizes the
# whole. The link itself is not optimized (-O0 at the link keeps clang from
# running wasm-opt there), so that the functions keep the names the list
# is made of. A change to those passes links the module again.
function(skcalcWasiModule target)
  target_link_options(${target} PRIVATE -nostartfiles -Wl,--stack-first -O0)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/asyncify.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DWASM_OPT=${SKCALC_WASM_OPT} -DMODULE=$<TARGET_FILE:${target}>
            -P ${PROJECT_SOURCE_DIR}/cmake/asyncify.cmake
    VERBATIM)
endfunction()
skcalcWasiModule(skcalc)

# A module on the same run-time that ends in the traps the dialogue cannot
# reach, for the Node tests (tests/wasm); built only when asked for.
add_executable(trapProbe EXCLUDE_FROM_ALL tests/wasm/trapProbe.cpp)
target_link_libraries(trapProbe PRIVATE skcore skcalcProduct)
skcalcWasiModule(trapProbe)

# A module that answers each line with the bytes it read, in hex, for the
# page's tests of what a typed or pasted line hands over (tests/web/browser).
add_executable(byteProbe EXCLUDE_FROM_ALL tests/wasm/byteProbe.cpp)
target_link_libraries(byteProbe PRIVATE skcore skcalcProduct)
skcalcWasiModule(byteProbe)

# The npm package (`make npm`): the Node launcher (web/node), the module, the
# manual page, the package's README and the licence with the notices of the
# C library and compiler routines linked into the module, packed by npm into
# skcalc-<version>-node.tgz here. npm fixes the members' times and order;
# their modes are set here, so the same tree packs to the same bytes whatever
# the umask.
find_program(SKCALC_NPM npm)
if(SKCALC_NPM)
  set(npmStage ${CMAKE_BINARY_DIR}/package)
  set(npmPackage ${CMAKE_BINARY_DIR}/skcalc-${PROJECT_VERSION}-node.tgz)
  configure_file(web/node/package.json.in ${npmStage}/package.json @ONLY)
  configure_file(web/node/README.md ${npmStage}/README.md @ONLY)
  add_custom_target(npmPackage
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/node/skcalc.js
            ${PROJECT_SOURCE_DIR}/web/node/runModule.js ${PROJECT_SOURCE_DIR}/web/shared/trapFault.js
            $<TARGET_FILE:skcalc> ${CMAKE_BINARY_DIR}/skcalc.1 ${npmStage}
    COMMAND ${PROJECT_SOURCE_DIR}/tools/license-text ${npmStage}/LICENSE wasi-libc compiler-rt
    COMMAND chmod 644 package.json README.md runModule.js trapFault.js skcalc.wasm skcalc.1 LICENSE
    COMMAND chmod 755 . skcalc.js
    COMMAND ${SKCALC_NPM} pack --silent --pack-destination ${CMAKE_BINARY_DIR}
    COMMAND ${CMAKE_COMMAND} -E rename ${CMAKE_BINARY_DIR}/skcalc-${PROJECT_VERSION}.tgz ${npmPackage}
    WORKING_DIRECTORY ${npmStage}
    VERBATIM)
  add_dependencies(npmPackage skcalc)
endif()
