# cmake -DWASM_OPT=wasm-opt -DMODULE=file.wasm -P asyncify.cmake
# Lets the module's reads of fd_read suspend it (the browser page waits for
# a typed line that way) while instrumenting only the functions that can be
# on the stack then. binaryen finds by itself the functions that call
# fd_read directly or through direct calls; a stream's transfer routine is
# an indirect call, which binaryen is told to take as one that never
# suspends, so the function that makes it for an input stream, readChar,
# and every function that calls it, directly or not, are named to it. The
# names come from the module's call graph, so the list stays right as the
# program changes; a module without readChar fails the build. The size
# pass after it drops the DWARF and producer sections that wasi-libc's and
# the compiler's objects bring, which nothing reads.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${WASM_OPT} ${MODULE} --print-call-graph
  OUTPUT_VARIABLE graph ERROR_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${WASM_OPT} could not read ${MODULE}")
endif()

# The graph's edges, "caller" -> "callee"; // call, with names escaped as \XX.
string(REGEX MATCHALL "\"[^\"\n]+\" -> \"[^\"\n]+\"; // call" edges "${graph}")
set(reader "readChar\\28TextStream&\\29")
if(NOT graph MATCHES "\"readChar\\\\28TextStream&\\\\29\"")
  message(FATAL_ERROR "${MODULE} has no function readChar(TextStream&) to suspend in")
endif()
set(listed "${reader}")
set(pending "${reader}")
while(pending)
  list(POP_FRONT pending callee)
  foreach(edge IN LISTS edges)
    if(edge MATCHES "^\"([^\"]+)\" -> \"([^\"]+)\"" AND CMAKE_MATCH_2 STREQUAL callee)
      set(caller "${CMAKE_MATCH_1}")
      if(NOT caller IN_LIST listed)
        list(APPEND listed "${caller}")
        list(APPEND pending "${caller}")
      endif()
    endif()
  endforeach()
endwhile()

# binaryen takes the names as the program spells them.
set(names "")
foreach(name IN LISTS listed)
  while(name MATCHES "\\\\([0-9a-f][0-9a-f])")
    set(escape "${CMAKE_MATCH_1}")
    math(EXPR code "0x${escape}")
    string(ASCII ${code} character)
    string(REPLACE "\\${escape}" "${character}" name "${name}")
  endwhile()
  list(APPEND names "${name}")
endforeach()
list(JOIN names "," addList)

execute_process(COMMAND ${WASM_OPT} ${MODULE} --asyncify
  --pass-arg=asyncify-imports@wasi_snapshot_preview1.fd_read
  --pass-arg=asyncify-ignore-indirect
  --pass-arg=asyncify-addlist@${addList}
  -Oz --strip-debug --strip-producers -o ${MODULE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${WASM_OPT} could not make ${MODULE} suspend")
endif()
