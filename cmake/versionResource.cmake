# The Windows programs' version resource (Explorer's Details tab, the file's
# properties): description, product name and the project's version, compiled
# by the mingw-w64 windres as CMake's RC language.
enable_language(RC)
configure_file(${PROJECT_SOURCE_DIR}/cmake/skcalc.rc.in ${CMAKE_CURRENT_BINARY_DIR}/skcalc.rc @ONLY)
target_sources(skcalc PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/skcalc.rc)
