# What an install puts where and the package users download: on Linux the
# program in bin/ and its manual page, packed as a Debian package
# (`cmake --build FOLDER --target debPackage`, tools/package-deb); on Windows
# skcalc.exe with a README, the manual for Windows users and the licence, all
# texts with CR LF line ends, in a zip (`--target zipPackage`,
# tools/package-zip). Both are the same bytes wherever they are built, dated by
# tools/source-date-epoch.
include(GNUInstallDirs)
configure_file(doc/skcalc.1.in ${CMAKE_CURRENT_BINARY_DIR}/skcalc.1 @ONLY)
set(packageTools ${PROJECT_SOURCE_DIR}/tools)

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
  # Beside its own code the program holds the compiler's support routines
  # (libgcc) and the import stubs of mingw-w64's KERNEL32 library, nothing of
  # mingw-w64's C run-time.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(mingwComponent mingw-w64-x86-64)
  else()
    set(mingwComponent mingw-w64-i686)
  endif()
  add_custom_command(OUTPUT LICENSE.txt
    COMMAND ${packageTools}/license-text LICENSE.txt.in libgcc ${mingwComponent}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=LICENSE.txt.in -DOUTPUT=LICENSE.txt -P ${windowsText}
    DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${packageTools}/license-text ${windowsText})
  add_custom_target(windowsTexts ALL DEPENDS README.txt skcalc.txt LICENSE.txt)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/skcalc.txt
          ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt DESTINATION .)

  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(zipName skcalc-${PROJECT_VERSION}-win64)
  else()
    set(zipName skcalc-${PROJECT_VERSION}-win32)
  endif()
  set(zipStage ${CMAKE_CURRENT_BINARY_DIR}/zipStage)
  add_custom_target(zipPackage
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${zipStage}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zipStage}
    COMMAND ${CMAKE_STRIP} --strip-all -o ${zipStage}/skcalc.exe $<TARGET_FILE:skcalc>
    COMMAND ${packageTools}/package-zip ${zipName}.zip ${zipName} ${zipStage}/skcalc.exe README.txt skcalc.txt
            LICENSE.txt
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    VERBATIM)
  add_dependencies(zipPackage skcalc windowsTexts)
  return()
endif()

install(TARGETS skcalc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/skcalc.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(SKCALC_MAINTAINER "skcalc maintainers <maintainers@skcalc.invalid>"
    CACHE STRING "Maintainer named in the Debian package")

# Debian's name for the architecture the program is built for: a cross
# toolchain file names it (armhf and armel are both ARM), the native one is
# dpkg's.
if(CMAKE_CROSSCOMPILING)
  set(skcalcDebianArchitecture "${SKCALC_DEBIAN_ARCHITECTURE}")
else()
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE skcalcDebianArchitecture
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_VARIABLE architectureError
                  RESULT_VARIABLE architectureStatus)
endif()

# Why a command of the look-up gave no answer, in words: its own message,
# else why it could not start or its exit status, else what it answered.
function(lookUpFailure result error status answer)
  string(STRIP "${error}" error)
  if(error)
    set(${result} "${error}" PARENT_SCOPE)
  elseif(status MATCHES "^[0-9]+$" AND NOT status EQUAL 0)
    set(${result} "it ends with status ${status}" PARENT_SCOPE)
  elseif(NOT status MATCHES "^[0-9]+$")
    set(${result} "it cannot be run (${status})" PARENT_SCOPE)
  else()
    set(${result} "its answer '${answer}' is not what was asked" PARENT_SCOPE)
  endif()
endfunction()

# The C library a static program holds, by the Debian source package it was
# built from: musl's own, or the GNU C library that the cross compiler's
# package names as built from, or the native one, asked for by its
# architecture so that a multiarch host answers once. A static package must
# name it in Built-Using and carry its notice (tools/debian-notice): without
# them the program still builds, and only the package (debPackage, make dist)
# stops, saying why.
set(skcalcBuiltUsing "")
set(skcalcLibraryHeader "")
set(skcalcLibraryNotice "")
set(skcalcPackageProblem "")
if(SKCALC_STATIC AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  if(CMAKE_CROSSCOMPILING AND NOT SKCALC_DEBIAN_ARCHITECTURE)
    message(FATAL_ERROR "The toolchain file ${CMAKE_TOOLCHAIN_FILE} names no SKCALC_DEBIAN_ARCHITECTURE")
  endif()
  if(NOT skcalcDebianArchitecture)
    # Without it the package's name would be asked with an empty architecture.
    lookUpFailure(reason "${architectureError}" "${architectureStatus}" "")
    set(skcalcPackageProblem "A static program names its C library in its package, but dpkg cannot tell "
                             "this machine's Debian architecture: ${reason}")
  elseif(skcalcMusl)
    set(libraryPackage musl-dev:${skcalcDebianArchitecture})
    set(stanza musl)
  elseif(CMAKE_CROSSCOMPILING)
    set(libraryPackage libc6-dev-${skcalcDebianArchitecture}-cross)
    set(stanza glibc)
  else()
    set(libraryPackage libc6-dev:${skcalcDebianArchitecture})
    set(stanza glibc)
  endif()
  if(libraryPackage)
    execute_process(COMMAND dpkg-query -W
                            "-f=\${source:Package} (= \${source:Version})|\${Built-Using}|\${source:Upstream-Version}"
                    ${libraryPackage} OUTPUT_VARIABLE libraryFacts ERROR_VARIABLE lookUpError RESULT_VARIABLE lookUpStatus)
    string(REPLACE "|" ";" libraryFacts "${libraryFacts}")
    list(LENGTH libraryFacts factCount)
    if(NOT lookUpStatus EQUAL 0 OR NOT factCount EQUAL 3)
      lookUpFailure(reason "${lookUpError}" "${lookUpStatus}" "${libraryFacts}")
      set(skcalcPackageProblem "A static program names its C library in its package, but dpkg-query cannot tell "
                               "the source of ${libraryPackage}: ${reason}")
    else()
      list(GET libraryFacts 0 skcalcLibrarySource)
      list(GET libraryFacts 2 skcalcLibraryVersion)
      list(GET libraryFacts 1 crossBuiltUsing)
      if(CMAKE_CROSSCOMPILING AND crossBuiltUsing MATCHES "(glibc \\(= ([^)]+)\\))")
        set(skcalcLibrarySource ${CMAKE_MATCH_1})
        string(REGEX REPLACE "-[^-]*$" "" skcalcLibraryVersion ${CMAKE_MATCH_2})
      endif()
      set(skcalcBuiltUsing "Built-Using: ${skcalcLibrarySource}\n")
      configure_file(packaging/debian/${stanza}.stanza.in ${CMAKE_CURRENT_BINARY_DIR}/debian/${stanza}.stanza @ONLY)
      file(READ ${CMAKE_CURRENT_BINARY_DIR}/debian/${stanza}.stanza skcalcLibraryHeader)
      execute_process(COMMAND ${packageTools}/debian-notice ${libraryPackage} ${stanza}
                      OUTPUT_VARIABLE skcalcLibraryNotice ERROR_VARIABLE noticeError RESULT_VARIABLE noticeStatus)
      if(NOT noticeStatus EQUAL 0)
        set(skcalcPackageProblem "A static program carries its C library's notice: ${noticeError}")
      endif()
    endif()
  endif()
  if(skcalcPackageProblem)
    string(JOIN "" skcalcPackageProblem ${skcalcPackageProblem})
    message(WARNING "${skcalcPackageProblem}\nThe program builds; its Debian package (debPackage) cannot.")
  endif()
endif()
configure_file(packaging/debian/control.in ${CMAKE_CURRENT_BINARY_DIR}/debian/control @ONLY)
configure_file(packaging/debian/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright @ONLY)

# The llvm-strip that a clang++ build picks fails on a static glibc executable
# and leaves it whole; the strip of binutils handles the output of both
# compilers.
set(skcalcStrip ${CMAKE_STRIP})
if(NOT CMAKE_CROSSCOMPILING)
  find_program(SKCALC_BINUTILS_STRIP NAMES x86_64-linux-gnu-strip strip)
  if(SKCALC_BINUTILS_STRIP)
    set(skcalcStrip ${SKCALC_BINUTILS_STRIP})
  endif()
endif()
if(skcalcPackageProblem)
  add_custom_target(debPackage
    COMMAND ${CMAKE_COMMAND} -E echo "${skcalcPackageProblem}"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
else()
  add_custom_target(debPackage
    COMMAND ${packageTools}/package-deb ${CMAKE_CURRENT_BINARY_DIR} ${skcalcStrip}
    VERBATIM)
endif()
add_dependencies(debPackage skcalc)
