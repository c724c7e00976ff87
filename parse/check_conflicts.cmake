# Runs Bison on the grammar and compares its conflict counts with the counts
# the grammar file states ("Expected conflicts: N shift/reduce, M
# reduce/reduce"): a grammar change that adds or removes a conflict stops the
# build until the new count is checked and written down.
# Inputs: BISON, GRAMMAR, STAMP (written when the counts agree).
get_filename_component(outdir ${STAMP} DIRECTORY)
execute_process(
  COMMAND ${BISON} -Wconflicts-sr -Wconflicts-rr -Wno-counterexamples
          -o ${outdir}/conflict_check.cpp ${GRAMMAR}
  ERROR_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "bison failed on ${GRAMMAR}:\n${out}")
endif()
set(sr 0)
set(rr 0)
if(out MATCHES "([0-9]+) shift/reduce conflict")
  set(sr ${CMAKE_MATCH_1})
endif()
if(out MATCHES "([0-9]+) reduce/reduce conflict")
  set(rr ${CMAKE_MATCH_1})
endif()
file(READ ${GRAMMAR} text)
if(NOT text MATCHES "Expected conflicts: ([0-9]+) shift/reduce, ([0-9]+) reduce/reduce")
  message(FATAL_ERROR "${GRAMMAR} does not state its expected conflicts")
endif()
if(NOT sr EQUAL CMAKE_MATCH_1 OR NOT rr EQUAL CMAKE_MATCH_2)
  message(FATAL_ERROR "${GRAMMAR}: ${sr} shift/reduce and ${rr} reduce/reduce conflicts, "
                      "expected ${CMAKE_MATCH_1} and ${CMAKE_MATCH_2}:\n${out}")
endif()
file(WRITE ${STAMP} "${sr} shift/reduce, ${rr} reduce/reduce\n")
