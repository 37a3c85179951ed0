# Copies the shipped level 1 folder to OUT/level1, edits it there (room 1's left arrow now leads
# to room 4; the crate's answer to any other item changes), and plays tests/level_folder/
# edited.scn with `gloamveil --levels OUT`: the edits show with no rebuild.
file(REMOVE_RECURSE ${OUT})
file(COPY ${SOURCE}/levels/level1 DESTINATION ${OUT})
file(READ ${OUT}/level1/level.json level)
string(REPLACE "\"btn\": [[0,1,0,0]," "\"btn\": [[1,1,0,0]," level "${level}")
string(REPLACE "\"nav\": [[\"\",\"a2\",\"\",\"\"]," "\"nav\": [[\"a4\",\"a2\",\"\",\"\"]," level "${level}")
file(WRITE ${OUT}/level1/level.json "${level}")
file(READ ${OUT}/level1/answers.json answers)
string(REPLACE "The {item} can't prise up the slats." "An edited line: {item} won't lift these slats."
       answers "${answers}")
file(WRITE ${OUT}/level1/answers.json "${answers}")
execute_process(COMMAND ${GLOAMVEIL} --levels ${OUT} script ${SOURCE}/tests/level_folder/edited.scn
                RESULT_VARIABLE rc)
# The same script on the shipped folder must fail: the edits are what it sees.
execute_process(COMMAND ${GLOAMVEIL} script ${SOURCE}/tests/level_folder/edited.scn
                RESULT_VARIABLE shipped OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0 OR shipped EQUAL 0)
  message(FATAL_ERROR "edited copy: exit ${rc} (want 0); shipped folder: exit ${shipped} (want non-zero)")
endif()
