# Runs the executable headless as a player would start it, with the bot's finger on the screen: boot, the
# first runner level, a result. A finger that only presses loses and the level restarts; one that steers
# wins and the home screen starts the next level.
function(expect_in_order all)
  set(rest "${all}")
  foreach(line ${ARGN})
    string(FIND "${rest}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "missing, in order: '${line}'\n${all}")
    endif()
    string(SUBSTRING "${rest}" ${at} -1 rest)
  endforeach()
endfunction()

# A little-endian unsigned number of `bytes` bytes at byte `offset` of a file.
function(read_le file offset bytes out)
  file(READ ${file} hex OFFSET ${offset} LIMIT ${bytes} HEX)
  set(be "")
  string(LENGTH "${hex}" n)
  while(n GREATER 0)
    math(EXPR n "${n} - 2")
    string(SUBSTRING "${hex}" ${n} 2 byte)
    string(APPEND be "${byte}")
  endwhile()
  if(be STREQUAL "")
    set(be 0)
  endif()
  math(EXPR value "0x${be}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

foreach(bot press steer)
  set(work ${WORK}/${bot})
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  # The steering finger plays long enough to win every runner level once, taking each reward.
  if(bot STREQUAL "steer")
    set(frames 40000)
  else()
    set(frames 3600)
  endif()
  # The timeout only catches a hang: the steering run takes about 80 s of CPU under the sanitizers, more on a
  # busy machine.
  execute_process(
    COMMAND ${EXE} --headless --frames ${frames} --seed 7 --bot ${bot} --offline --data-dir ${work}/data --content-dir ${CONTENT}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 400)
  set(all "${out}${err}")
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "tall-order --bot ${bot} exited with ${code}:\n${all}")
  endif()
  if(bot STREQUAL "press")
    expect_in_order("${all}" "=====Load level: Heel01" "=====Level result: lost" "=====Load level: Heel01")
  else()
    expect_in_order("${all}" "=====Load level: Heel01" "=====Level result: won" "===Completed Level: Heel01"
                    "=====Start level number : 2" "===Completed Level: Heel02" "===Completed Level: Heel03"
                    "===Completed Level: Heel04" "===Completed Level: Heel05" "===Completed Level: Heel06"
                    "===Completed Level: Heel07" "===Completed Level: Heel08" "===Completed Level: Heel09"
                    "===Completed Level: Heel10" "===Completed Level: Heel11" "===Completed Level: Heel12"
                    "=====Load level: Surf01")
    if(NOT EXISTS ${work}/data/shop.bin OR NOT EXISTS ${work}/data/game.bin)
      message(FATAL_ERROR "the won levels' cash and played levels were not saved")
    endif()
    # shop.bin: u16 version, i32 cash; game.bin: u16 version, u16 count of played levels.
    read_le(${work}/data/shop.bin 0 2 version)
    read_le(${work}/data/shop.bin 2 4 cash)
    read_le(${work}/data/game.bin 2 2 played)
    if(NOT version EQUAL 1 OR cash LESS 1200 OR cash GREATER 1000000)
      message(FATAL_ERROR "shop.bin holds version ${version} and cash ${cash}: twelve rewards of at least 100 were paid")
    endif()
    if(played LESS 12)
      message(FATAL_ERROR "game.bin holds ${played} played levels, not the twelve runner levels that were won")
    endif()
  endif()
  if(all MATCHES "\\[error\\]")
    message(FATAL_ERROR "the run logged errors:\n${all}")
  endif()
  if(NOT EXISTS ${work}/data/tall-order.log)
    message(FATAL_ERROR "no log file in the data folder")
  endif()
  file(READ ${work}/data/tall-order.log logfile)
  string(FIND "${logfile}" "=====Load level: Heel01" inlog)
  if(inlog EQUAL -1)
    message(FATAL_ERROR "the log file lacks the level lines")
  endif()
endforeach()
