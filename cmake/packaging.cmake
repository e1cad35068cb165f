# What an install puts where and the package users download. On Linux: the
# program in bin/ and its manual page, packed by CPack as a Debian package
# without dependencies, and the sources as a tarball. On Windows: skcalc.exe,
# README.txt and the manual skcalc.txt, both with CR LF line ends, in a zip.
include(GNUInstallDirs)
configure_file(doc/skcalc.1.in ${CMAKE_CURRENT_BINARY_DIR}/skcalc.1 @ONLY)

set(CPACK_PACKAGE_NAME skcalc)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console calculator for the products S*R*N and N*T")
# Stripping drops symbols only: code offsets, and so the locations in error
# lines, stay those of the built program.
set(CPACK_STRIP_FILES ON)

if(WIN32)
  install(TARGETS skcalc RUNTIME DESTINATION .)
  # The texts for Windows users, README.txt and the manual skcalc.txt, are
  # written for them (doc/*.windows.txt.in) and given CR LF line ends.
  set(windowsText ${PROJECT_SOURCE_DIR}/cmake/windowsText.cmake)
  foreach(text README skcalc)
    configure_file(doc/${text}.windows.txt.in ${CMAKE_CURRENT_BINARY_DIR}/${text}.txt.in @ONLY)
    add_custom_command(OUTPUT ${text}.txt
      COMMAND ${CMAKE_COMMAND} -DSOURCE=${text}.txt.in -DOUTPUT=${text}.txt -P ${windowsText}
      DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${text}.txt.in ${windowsText})
  endforeach()
  add_custom_target(windowsTexts ALL DEPENDS README.txt skcalc.txt)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/skcalc.txt DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
  include(CPack)
  return()
endif()

install(TARGETS skcalc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/skcalc.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(SKCALC_MAINTAINER "skcalc maintainers <maintainers@skcalc.invalid>"
    CACHE STRING "Maintainer named in the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT ${SKCALC_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION
    "skcalc asks for four real numbers behind the prompts S=, R=, N= and T= and
prints SK = S*R*N and TK = N*T in fixed notation with two decimals. All
arithmetic runs in the 80-bit extended format of the x87 unit, in software on
processors without one. A failed run ends with one numbered run-time error
line and that number as exit status.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The llvm-strip that a clang++ build picks fails on a static glibc executable
# and leaves it whole; the strip of binutils handles the output of both
# compilers.
if(NOT CMAKE_CROSSCOMPILING)
  find_program(SKCALC_BINUTILS_STRIP NAMES x86_64-linux-gnu-strip strip)
  if(SKCALC_BINUTILS_STRIP)
    set(CMAKE_STRIP ${SKCALC_BINUTILS_STRIP})
  endif()
endif()
# A cross build's package is for the processor it was built for, by Debian's
# name for it.
if(CMAKE_CROSSCOMPILING)
  set(debianArchitectures aarch64=arm64 riscv64=riscv64 i686=i386)
  foreach(pair IN LISTS debianArchitectures)
    string(REPLACE "=" ";" pair ${pair})
    list(GET pair 0 processor)
    if(processor STREQUAL CMAKE_SYSTEM_PROCESSOR)
      list(GET pair 1 CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    endif()
  endforeach()
endif()
# The static executable needs no shared library, so the package depends on
# nothing; a dynamic build takes its dependencies from the libraries it uses.
if(NOT SKCALC_STATIC)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# The sources as a tarball (`make package_source`): the tree without its
# history, build folders and packages.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME skcalc-${PROJECT_VERSION})
# The patterns pass through one more round of CMake's escapes in CPack's file.
set(CPACK_SOURCE_IGNORE_FILES "^${PROJECT_SOURCE_DIR}/\\\\.git/" "^${PROJECT_SOURCE_DIR}/\\\\.git\\$"
    "^${PROJECT_SOURCE_DIR}/build[^/]*/" "^${PROJECT_SOURCE_DIR}/dist/" "^${PROJECT_SOURCE_DIR}/node_modules/"
    "/__pycache__/")
# Debian ships manual pages compressed.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/tools/compress-man-pages.cmake)
include(CPack)
