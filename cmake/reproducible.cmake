# Reproducible packages: the same commit gives the same bytes in any folder,
# at any time. Folder names would reach the debugging information, and with
# it the build ID the stripped program keeps. The link maps them too: there
# link-time optimisation compiles the program once more.
set(QPM_PREFIX_MAPS -ffile-prefix-map=${PROJECT_BINARY_DIR}=build -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
add_compile_options(${QPM_PREFIX_MAPS})
add_link_options(${QPM_PREFIX_MAPS})

# Directories CMake creates on installation would otherwise take the
# builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# CPack stamps its archives with SOURCE_DATE_EPOCH; unless the caller sets
# it, it is the time of the last commit, read when the package is made.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package_time.cmake)
set(CPACK_QPM_SOURCE_DIR ${PROJECT_SOURCE_DIR})
