# A text for Windows users: SOURCE written to OUTPUT with CR LF line ends.
# usage: cmake -DSOURCE=FILE -DOUTPUT=FILE -P windowsText.cmake
file(READ ${SOURCE} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
