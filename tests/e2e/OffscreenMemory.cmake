# A long window run under SDL's offscreen driver must stay as small as a short one: that driver presents
# nowhere, so nothing but the game itself keeps drawn frames from queuing up in the GL driver. Both runs
# draw every frame as fast as they can (virtual clock) with the bot playing the first runner level.
set(SHORT_FRAMES 240)  # the splash is gone and the level is on screen
set(LONG_FRAMES 900)
set(ALLOWED_GROWTH_KB 40000)

function(peak_of frames out_var)
  set(work ${WORK}/${frames})
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
            "ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=16"
            ${PEAK} ${EXE} --virtual-clock --frames ${frames} --seed 7 --bot steer
            --data-dir ${work}/data --content-dir ${CONTENT}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
  set(all "${out}${err}")
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "tall-order --frames ${frames} exited with ${code}:\n${all}")
  endif()
  file(READ ${work}/data/tall-order.log logfile)
  if(NOT logfile MATCHES "Window [0-9]+x[0-9]+ on offscreen")
    message(FATAL_ERROR "no offscreen window could be opened here (skipped):\n${logfile}")
  endif()
  if(NOT all MATCHES "peak-memory-kb: ([0-9]+)")
    message(FATAL_ERROR "no peak memory reported:\n${all}")
  endif()
  set(${out_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

peak_of(${SHORT_FRAMES} short_kb)
peak_of(${LONG_FRAMES} long_kb)
math(EXPR growth "${long_kb} - ${short_kb}")
message(STATUS "peak ${short_kb} KB after ${SHORT_FRAMES} frames, ${long_kb} KB after ${LONG_FRAMES} frames")
if(growth GREATER ALLOWED_GROWTH_KB)
  message(FATAL_ERROR "the window run grew by ${growth} KB between frame ${SHORT_FRAMES} and ${LONG_FRAMES}")
endif()
# By the end of the long run the level has been on screen for a while, and the driver code that its loading
# touched has been given back.
file(READ ${WORK}/${LONG_FRAMES}/data/tall-order.log logfile)
if(NOT logfile MATCHES "MB of code pages given back after a scene was loaded")
  message(FATAL_ERROR "the long run gave no code pages back after loading its level:\n${logfile}")
endif()
