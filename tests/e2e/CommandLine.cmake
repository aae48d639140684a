# The executable's command line as a user types it: every fault is a message and a non-zero status, never
# a game that starts anyway or a run that hangs.
set(data ${WORK}/data)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${data})

# Runs tall-order with the given words; the status must be `status` ("nonzero" for any failure) and the
# output must hold `text`.
function(expect status text)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen ${EXE} ${ARGN}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  set(all "${out}${err}")
  if(status STREQUAL "nonzero")
    if(code EQUAL 0 OR NOT code MATCHES "^[0-9]+$")
      message(FATAL_ERROR "tall-order ${ARGN}: expected a failure, got '${code}':\n${all}")
    endif()
  elseif(NOT code STREQUAL status)
    message(FATAL_ERROR "tall-order ${ARGN}: expected status ${status}, got '${code}':\n${all}")
  endif()
  string(FIND "${all}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "tall-order ${ARGN}: the output lacks '${text}':\n${all}")
  endif()
endfunction()

set(dirs --data-dir ${data} --content-dir ${CONTENT})
expect(0 "usage: tall-order [options]" --help)
expect(0 "--bot steer|press" -h)
expect(0 "tall-order 0.1.0" --version ${dirs})
expect(2 "unknown flag '--frame' (did you mean --frames?)" --frame 10 --headless ${dirs})
expect(2 "usage: tall-order" --frame 10 --headless ${dirs})
expect(2 "unexpected word 'play'" --headless play ${dirs})
expect(2 "cannot be used with --headless" --headless --screenshot ${WORK}/a.png ${dirs})
expect(2 "there is no level named 'Nope'" --autoplay --headless --level Nope ${dirs})
expect(2 "--levels 0 leaves nothing to play" --autoplay --headless --levels 0 ${dirs})
expect(1 "no levels to play" --autoplay --headless --content-dir ${WORK}/no-content --data-dir ${data})
# An empty value (a list element CMake would drop, so run on its own).
execute_process(COMMAND ${EXE} --headless --frames 1 --data-dir "" --content-dir ${CONTENT}
                RESULT_VARIABLE code ERROR_VARIABLE err TIMEOUT 60)
if(NOT code EQUAL 2 OR NOT err MATCHES "--data-dir needs a non-empty value")
  message(FATAL_ERROR "tall-order --data-dir \"\": expected status 2 and a message, got '${code}':\n${err}")
endif()
# A screenshot into a folder that does not exist is a failed run (or no window at all: also a failure).
expect(nonzero "" --virtual-clock --frames 2 --screenshot ${WORK}/missing/shot.png ${dirs})
expect(0 "" --headless --frames 2 ${dirs})
# The account service's key file: missing or empty is an error before the game starts, and never echoed.
file(WRITE ${WORK}/empty.key "")
file(WRITE ${WORK}/signer.key "f00dfeedsecretvalue\n")
expect(2 "--accounts-key-file needs a readable file" --headless --frames 2 --accounts-key-file ${WORK}/none.key ${dirs})
expect(2 "has none" --headless --frames 2 --accounts-key-file ${WORK}/empty.key ${dirs})
expect(0 "" --headless --frames 2 --accounts-key-file ${WORK}/signer.key ${dirs})
file(READ ${data}/tall-order.log log)
string(FIND "${log}" "f00dfeedsecretvalue" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the account key reached the log")
endif()
