# The calculator as a Windows console program: its own entry point
# (platform/win32/entryPoint.cpp), no C run-time, no import but kernel32.
# Windows 7 and later: vectored exception handlers and a stack guarantee for
# the handler after a stack overflow.
target_compile_definitions(skcalcProduct INTERFACE WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)

# The block routines stand in for the C library's memcpy and memset, which
# the compiler's own code calls; link-time optimisation would drop them
# before that code exists. The entry function is assembly, which the linker
# finds in an archive only in a regular object.
set_source_files_properties(${PROJECT_SOURCE_DIR}/platform/win32/memoryRoutines.cpp
                            ${PROJECT_SOURCE_DIR}/platform/win32/entryPoint.cpp
                            PROPERTIES COMPILE_OPTIONS -fno-lto)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # The 32-bit PE linker (binutils 2.40) crashes in a link-time-optimised
  # link of this program; the functions are optimised one file at a time.
  set_property(TARGET skplatform softExtended skcore skcalc PROPERTY INTERPROCEDURAL_OPTIMIZATION OFF)
  # The 32-bit linker names C functions with a leading underscore.
  set(skcalcEntrySymbol _entryPoint)
else()
  set(skcalcEntrySymbol entryPoint)
endif()

# kernel32 for the system calls, libgcc for what the compiler itself calls
# (64-bit division on x86, the stack probe of large frames); none of the
# libraries a Windows program links by default. Both follow the platform
# layer on the link line, which holds the entry point and __main.
# The header carries no link time, so that the same sources link to the same
# bytes in every build, the test builds included: the x87 table compares the
# fault probe's addresses only on the build whose hash it recorded.
set(CMAKE_CXX_STANDARD_LIBRARIES "")
function(skcalcWindowsProgram target)
  target_link_options(${target} PRIVATE -nostdlib -nostartfiles -Wl,--entry=${skcalcEntrySymbol}
                      -Wl,--subsystem,console:6.1 -Wl,--no-insert-timestamp)
  target_link_libraries(${target} PRIVATE skplatform)
endfunction()
target_link_libraries(skplatform PUBLIC kernel32 gcc)
skcalcWindowsProgram(skcalc)

# The helpers of the Windows tests (tests/windows), built only when asked for:
# a program on the same run-time that raises the faults the dialogue cannot,
# and a parent that starts a program with null or invalid standard handles.
add_executable(faultProbe EXCLUDE_FROM_ALL tests/support/faultProbe.cpp)
target_link_libraries(faultProbe PRIVATE skcore)
target_compile_options(faultProbe PRIVATE ${skcalcProductOptions})
skcalcWindowsProgram(faultProbe)
add_executable(handleLauncher EXCLUDE_FROM_ALL tests/windows/handleLauncher.cpp)
target_link_options(handleLauncher PRIVATE -static)
