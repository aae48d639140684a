# Damaged content, run as a player would start the game: every run ends (or moves on to a level that
# works) with a clear error and a non-zero status, never a game that hangs or plays on reporting success.
# Each case damages its own copy of the content.

# Copies the content to ${WORK}/<name>/content, damages it with the named kind, runs the headless game with
# a steering bot and checks the status and that the output holds each expected line.
function(broken_case name status damage target)
  set(dir ${WORK}/${name})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  file(COPY ${CONTENT} DESTINATION ${dir})
  set(file ${dir}/content/${target})
  if(damage STREQUAL "syntax")
    file(WRITE ${file} "{ \"objects\": [ ")
  elseif(damage STREQUAL "no_level")
    file(WRITE ${file} "{ \"objects\": [] }")
  elseif(damage STREQUAL "empty_collection")
    file(WRITE ${file} "{ \"type\": \"GeneralGame.LevelCollection\", \"items\": [] }")
  elseif(damage STREQUAL "missing")
    file(REMOVE ${file})
  else()
    message(FATAL_ERROR "unknown damage ${damage}")
  endif()
  execute_process(
    COMMAND ${EXE} --headless --frames 3600 --seed 7 --bot steer --data-dir ${dir}/data --content-dir ${dir}/content
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  set(all "${out}${err}")
  if(NOT code STREQUAL status)
    message(FATAL_ERROR "${name}: expected status ${status}, got '${code}':\n${all}")
  endif()
  foreach(line ${ARGN})
    string(FIND "${all}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name}: the output lacks '${line}':\n${all}")
    endif()
  endforeach()
  file(REMOVE_RECURSE ${dir})
endfunction()

# A broken first level is skipped: the next one is played and won, and the run still fails.
broken_case(level_syntax 1 syntax Scenes/Heel01.json
  "Level 'Heel01' cannot be played: its scene 'Heel01' could not be loaded; it is skipped"
  "=====Load level: Heel02" "=====Level result: won")
broken_case(level_without_controller 1 no_level Scenes/Heel01.json
  "Level 'Heel01' cannot be played: its scene 'Heel01' holds no level controller")
# Every runner level needs her: they are all skipped, the surf levels are played, and the run still fails.
broken_case(missing_character_template 1 missing Heel/Templates/HeelCharacter.json
  "template 'Heel/Templates/HeelCharacter' could not be loaded"
  "Level 'Heel12' cannot be played" "=====Load level: Surf01")
broken_case(game_scene_syntax 1 syntax Scenes/Game.json "Nothing can be played: the Game scene could not be loaded")
broken_case(missing_game_scene 1 missing Scenes/Game.json "Nothing can be played: the Game scene could not be loaded")
broken_case(empty_level_collection 1 empty_collection LevelCollection.json
  "Nothing can be played: the level list is empty")
broken_case(broken_level_collection 1 syntax LevelCollection.json "Nothing can be played: the level list is empty")
broken_case(missing_mode_data 1 missing Data/mode_data.txt
  "Nothing can be played: there are no game modes (Data/mode_data is missing or empty)")
