# Runs the executable headless as a player would start it: boot, play the demo levels, win, lose, restart.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${EXE} --headless --frames 1500 --seed 7 --data-dir ${WORK}/data --content-dir ${CONTENT}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
set(all "${out}${err}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "tall-order exited with ${code}:\n${all}")
endif()
set(expected
  "=====Load level: DemoLevel1"
  "=====Level result: won"
  "=====Load level: DemoLevel2"
  "=====Level result: lost")
set(rest "${all}")
foreach(line ${expected})
  string(FIND "${rest}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing, in order: '${line}'\n${all}")
  endif()
  string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()
# After the loss the level restarts.
string(REGEX MATCHALL "=====Load level: DemoLevel2" loads "${all}")
list(LENGTH loads count)
if(count LESS 2)
  message(FATAL_ERROR "the lost level was not restarted\n${all}")
endif()
if(all MATCHES "\\[error\\]")
  message(FATAL_ERROR "the run logged errors:\n${all}")
endif()
if(NOT EXISTS ${WORK}/data/tall-order.log)
  message(FATAL_ERROR "no log file in the data folder")
endif()
file(READ ${WORK}/data/tall-order.log logfile)
string(FIND "${logfile}" "=====Load level: DemoLevel1" inlog)
if(inlog EQUAL -1)
  message(FATAL_ERROR "the log file lacks the level lines")
endif()
