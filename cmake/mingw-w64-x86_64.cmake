# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix threads).
# QPM_WINDOWS_PREFIX names the folder holding Qt and libpng built for Windows;
# the tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QPM_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QPM_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QPM_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QPM_MINGW_TRIPLE}-windres)

# Passed on to try_compile projects, which read the toolchain file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QPM_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${QPM_MINGW_TRIPLE} ${QPM_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
