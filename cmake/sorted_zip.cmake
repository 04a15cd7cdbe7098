# Run by cpack after each package (CPACK_POST_BUILD_SCRIPTS). CPack puts a
# zip's members in the order the file system lists them, which differs from
# one file system to the next, so the zip is written again with its files
# sorted by name. cmake -E tar stamps them with SOURCE_DATE_EPOCH
# (cpack_settings.cmake); zip's own times are local, hence the fixed zone.
if(NOT CPACK_GENERATOR STREQUAL "ZIP")
  return()
endif()
file(GLOB_RECURSE members LIST_DIRECTORIES false RELATIVE "${CPACK_TOPLEVEL_DIRECTORY}"
     "${CPACK_TEMPORARY_DIRECTORY}/*")
list(JOIN members "\n" listing)
file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/members.txt" "${listing}\n")
foreach(zip ${CPACK_PACKAGE_FILES})
  file(REMOVE "${zip}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC "${CMAKE_COMMAND}" -E tar cf "${zip}" --format=zip --files-from=members.txt
    WORKING_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
