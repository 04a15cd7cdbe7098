# Read by cpack before each package (CPACK_PROJECT_CONFIG_FILE): what makes
# the same commit give the same package bytes.

# CPack stamps its archives' members with SOURCE_DATE_EPOCH; unless the
# caller sets it, it is the time of the last commit.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_QPM_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(failed EQUAL 0 AND epoch)
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  endif()
endif()

# NSIS would store each file's own time, which is when it was built or
# checked out; without them the files take the time they are installed.
if(CPACK_GENERATOR STREQUAL "NSIS")
  string(APPEND CPACK_NSIS_DEFINES "\nSetDateSave off")
endif()
