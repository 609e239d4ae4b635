# Plays one level headless through the game and checks how it ended.
#
#   cmake -DBLOOM=<bloom> -DCONTENT=<content dir> -DLEVEL=N -DWORK=<scratch dir>
#         [-DREPLAY=<replay with an "expect" object>] [-DFORBID=<outcome>]
#         [-DNO_OFFSIDE=ON] [-DTWICE=ON] -P run_level.cmake
#
# REPLAY: the run must end as the replay's "expect" says: "outcome", and the
#   stars between "minStars" and "maxStars" (both optional).
# FORBID: the run must not end this way (without a replay: with no input at all).
# NO_OFFSIDE: no water may leave the level's bounds during the run.
# TWICE: the run is played twice, each with its own fresh data folder, and
#   the two last frames must be the same, byte for byte.
# Every run gets a fresh data folder under WORK, so saved progress from an
# earlier run never changes this one.

cmake_minimum_required(VERSION 3.19)

foreach(required BLOOM CONTENT LEVEL WORK)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "run_level.cmake needs -D${required}=...")
  endif()
endforeach()

set(frames 3600)

# Plays the level once; sets <prefix>_line to the outcome line and
# <prefix>_shot to the last frame's screenshot.
function(play_level prefix run)
  set(dir "${WORK}/${run}")
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  set(args --headless --content "${CONTENT}" --level ${LEVEL} --until-end --frames ${frames}
           --data-dir "${dir}/data" --screenshot "${dir}/last.png")
  if(DEFINED REPLAY)
    list(APPEND args --replay "${REPLAY}")
  endif()
  execute_process(COMMAND "${BLOOM}" ${args} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc
                  TIMEOUT 600)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "bloom ${args}\nexited with ${rc}\n${out}\n${err}")
  endif()
  string(REGEX MATCHALL "{\"level\":[^\n]*" lines "${out}")
  list(LENGTH lines count)
  if(count EQUAL 0)
    message(FATAL_ERROR "bloom printed no outcome line\n${out}\n${err}")
  endif()
  list(GET lines -1 line)
  string(JSON played GET "${line}" level)
  if(NOT played EQUAL LEVEL)
    message(FATAL_ERROR "asked for level ${LEVEL}, the game played level ${played}: ${line}")
  endif()
  set(${prefix}_line "${line}" PARENT_SCOPE)
  set(${prefix}_shot "${dir}/last.png" PARENT_SCOPE)
endfunction()

play_level(first run1)
string(JSON outcome GET "${first_line}" outcome)
string(JSON stars GET "${first_line}" stars)
message(STATUS "level ${LEVEL}: ${first_line}")

if(DEFINED REPLAY)
  file(READ "${REPLAY}" replay_text)
  string(JSON expect ERROR_VARIABLE no_expect GET "${replay_text}" expect)
  if(no_expect)
    message(FATAL_ERROR "${REPLAY}: no \"expect\" object")
  endif()
  string(JSON want ERROR_VARIABLE no_outcome GET "${expect}" outcome)
  if(no_outcome)
    message(FATAL_ERROR "${REPLAY}: \"expect\" names no \"outcome\"")
  endif()
  if(NOT outcome STREQUAL want)
    message(FATAL_ERROR "level ${LEVEL} ended '${outcome}', expected '${want}': ${first_line}")
  endif()
  string(JSON min_stars ERROR_VARIABLE no_min GET "${expect}" minStars)
  if(NOT no_min AND stars LESS min_stars)
    message(FATAL_ERROR "level ${LEVEL} gave ${stars} stars, expected at least ${min_stars}: ${first_line}")
  endif()
  string(JSON max_stars ERROR_VARIABLE no_max GET "${expect}" maxStars)
  if(NOT no_max AND stars GREATER max_stars)
    message(FATAL_ERROR "level ${LEVEL} gave ${stars} stars, expected at most ${max_stars}: ${first_line}")
  endif()
endif()

if(NO_OFFSIDE)
  string(JSON offside ERROR_VARIABLE no_offside GET "${first_line}" offside)
  if(no_offside OR NOT offside EQUAL 0)
    message(FATAL_ERROR "level ${LEVEL}: water left the level's bounds unseen (offside ${offside}): ${first_line}")
  endif()
endif()

if(DEFINED FORBID AND outcome STREQUAL FORBID)
  message(FATAL_ERROR "level ${LEVEL} ended '${outcome}', which this run must not: ${first_line}")
endif()

if(TWICE)
  play_level(second run2)
  if(NOT first_line STREQUAL second_line)
    message(FATAL_ERROR "two runs ended differently:\n${first_line}\n${second_line}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${first_shot}" "${second_shot}"
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "the last frames of two runs differ: ${first_shot} ${second_shot}")
  endif()
endif()
