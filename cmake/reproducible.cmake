# Reproducible packages: the same commit gives the same bytes in any folder,
# at any time. Folder names would reach the debugging information, and with
# it the build ID the stripped program keeps. The link maps them too: there
# link-time optimisation compiles the program once more.
set(QPM_PREFIX_MAPS -ffile-prefix-map=${PROJECT_BINARY_DIR}=build -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
add_compile_options(${QPM_PREFIX_MAPS})
add_link_options(${QPM_PREFIX_MAPS})
# The linker would stamp Windows programs and DLLs with the time they were linked.
if(WIN32)
  add_link_options(LINKER:--no-insert-timestamp)
endif()

# Directories CMake creates on installation would otherwise take the
# builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Package times, file order and the like are set when cpack runs.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_settings.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/nsis_uninstall_list.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/sorted_zip.cmake)
set(CPACK_QPM_SOURCE_DIR ${PROJECT_SOURCE_DIR})
