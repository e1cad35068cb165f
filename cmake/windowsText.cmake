# A text for Windows users: SOURCE as it is, or, with GROFF, the manual page
# SOURCE rendered as plain text (no bold or underline by overstriking, no
# escape sequences); written to OUTPUT with CR LF line ends.
# usage: cmake -DSOURCE=FILE -DOUTPUT=FILE [-DGROFF=groff] -P windowsText.cmake
if(DEFINED GROFF AND NOT GROFF STREQUAL "")
  if(NOT EXISTS "${GROFF}")
    message(FATAL_ERROR "the manual as text needs groff (Debian's groff-base)")
  endif()
  execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou ${SOURCE}
                  OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "groff could not render ${SOURCE}")
  endif()
else()
  file(READ ${SOURCE} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
