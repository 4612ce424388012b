cmake_minimum_required(VERSION 3.25)
# cmake -DFUZZER=x -DDATA=seeds -DWORK=dir -DSECONDS=n -P smoke.cmake
# Runs every regression input once, then fuzzes for SECONDS from the seeds. New inputs go
# to WORK, never into the source tree; a finding is written to WORK as crash-*, leak-*,
# timeout-* or oom-* and fails the test.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB regressions ${DATA}/regressions/*)
if(regressions)
  # A tight time-out, so that a slowness that was fixed (a quadratic walk) fails again too.
  execute_process(COMMAND ${FUZZER} -timeout=2 ${regressions}
                  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "a past finding fails again (exit ${rc})")
  endif()
endif()
set(seeds)
if(EXISTS ${DATA}/seeds)
  set(seeds ${DATA}/seeds)
endif()
execute_process(COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048
                        -print_final_stats=1 ${WORK} ${seeds}
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fuzzing found a fault (exit ${rc}); the input is in ${WORK}")
endif()
