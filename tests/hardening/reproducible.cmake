# Runs the headless training twice, each in a process of its own, and fails unless both print
# byte-identical standard output. With PIN (a taskset program) the first run is pinned to one
# core, so that it evaluates on one thread and the second on one per core.
#   cmake -DDRIVER=... -DDATA=... -DPOPULATION=... -DGENERATIONS=... -DOUT=... [-DPIN=...]
#     -P reproducible.cmake
foreach(run 1 2)
  set(prefix "")
  if(PIN AND run EQUAL 1)
    set(prefix ${PIN} -c 0)
  endif()
  execute_process(COMMAND ${prefix} ${DRIVER} ${DATA} ${POPULATION} ${GENERATIONS}
    OUTPUT_FILE ${OUT}.${run} ERROR_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "training ${run} ended with status ${status}")
  endif()
endforeach()
file(SIZE ${OUT}.1 size)
if(size EQUAL 0)
  message(FATAL_ERROR "the training printed nothing")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}.1 ${OUT}.2 RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "two runs of the same training printed different output: ${OUT}.1 ${OUT}.2")
endif()
message(STATUS "two runs printed the same ${size} bytes")
