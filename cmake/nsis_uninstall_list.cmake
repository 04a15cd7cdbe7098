# Run by cpack once the files are staged, before it makes a package
# (CPACK_PRE_BUILD_SCRIPTS). The NSIS uninstaller removes the installed files
# one by one and then the folders; CPack lists them in the order the file
# system lists them, which differs from one file system to the next and so
# changes the installer's bytes. The same lists, sorted: files by name,
# folders in reverse order, so that each comes after the folders inside it.
if(NOT CPACK_GENERATOR STREQUAL "NSIS")
  return()
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${CPACK_TEMPORARY_DIRECTORY}"
     "${CPACK_TEMPORARY_DIRECTORY}/*")
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${CPACK_TEMPORARY_DIRECTORY}"
     "${CPACK_TEMPORARY_DIRECTORY}/*")
set(folders ${entries})
list(REMOVE_ITEM folders ${files})
list(REVERSE folders)

# Lines as CPack writes them: paths under $INSTDIR with backslashes.
function(nsis_lines command paths out)
  set(lines "")
  foreach(path IN LISTS paths)
    string(REPLACE "/" "\\" path "${path}")
    string(APPEND lines "  ${command} \"$INSTDIR\\${path}\"\n")
  endforeach()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()
nsis_lines(Delete "${files}" CPACK_NSIS_DELETE_FILES)
nsis_lines(RMDir "${folders}" CPACK_NSIS_DELETE_DIRECTORIES)
