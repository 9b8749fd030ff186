# The short fuzz run of ctest: the target reads the seeds kept in the tree (fuzz/seeds/...) beside a working
# corpus of its own, emptied first, so that what a run finds is never written into the tree and every run
# starts from the same inputs.
#   cmake -DTARGET=... -DWORK=... "-DSEEDS=dir|dir" "-DOPTIONS=-seed=1|-runs=N" -P run_fuzz.cmake
string(REPLACE "|" ";" seeds "${SEEDS}")
string(REPLACE "|" ";" options "${OPTIONS}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${TARGET} ${options} ${WORK} ${seeds} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TARGET} ended with ${status}")
endif()
