# The Windows program: the exe beside the Qt and MinGW runtime DLLs it loads,
# packed as a portable zip and as an installer with a Start-menu entry.
install(TARGETS quillmere-pattern-maker RUNTIME DESTINATION .)
foreach(module Core Gui Widgets)
  install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION .)
endforeach()
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
# Without it the widgets take the plain Windows 95 look.
install(FILES $<TARGET_FILE:Qt6::QModernWindowsStylePlugin> DESTINATION styles)

# libpng and Qt load zlib's DLL, which Windows does not have. It lies beside
# zlib's import library in the MinGW-w64 tree.
get_filename_component(QPM_ZLIB_LIBRARY_DIR "${ZLIB_LIBRARY}" DIRECTORY)
find_file(QPM_ZLIB_DLL zlib1.dll HINTS "${QPM_ZLIB_LIBRARY_DIR}" "${QPM_ZLIB_LIBRARY_DIR}/../bin" NO_DEFAULT_PATH)
if(NOT QPM_ZLIB_DLL)
  message(FATAL_ERROR "zlib1.dll is not beside ${ZLIB_LIBRARY}")
endif()
install(FILES ${QPM_ZLIB_DLL} DESTINATION .)

# The compiler knows where its own runtime DLLs lie.
foreach(dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE path
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(NOT IS_ABSOLUTE "${path}")
    message(FATAL_ERROR "The compiler does not know ${dll}")
  endif()
  install(FILES ${path} DESTINATION .)
endforeach()

# Debian's MinGW runtime DLLs and the RelWithDebInfo exe carry debugging
# symbols, nine tenths of libstdc++'s size.
install(CODE "set(QPM_STRIP \"${CMAKE_STRIP}\")")
install(CODE [[
  file(GLOB_RECURSE binaries "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/*.dll" "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/*.exe")
  execute_process(COMMAND "${QPM_STRIP}" --strip-unneeded ${binaries} COMMAND_ERROR_IS_FATAL ANY)
]])

set(CPACK_GENERATOR ZIP NSIS)
# Values reach CPack as written here, quotes and backslashes of NSIS commands included.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME quillmere-pattern-maker)
set(CPACK_PACKAGE_VENDOR "Quillmere")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for 32 x 32 cell patterns in 16 palettes")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Quillmere Pattern Maker")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_EXECUTABLES quillmere-pattern-maker "Quillmere Pattern Maker")
# The exe lies at the top of the installation, not in bin\; the Start-menu
# entry points there and takes its icon from it.
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_PACKAGE_NAME "Quillmere Pattern Maker")
set(CPACK_NSIS_DISPLAY_NAME "Quillmere Pattern Maker")
set(CPACK_NSIS_INSTALLED_ICON_NAME quillmere-pattern-maker.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/art/png/icon.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/art/png/icon.ico)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The installer keeps the installation folder under Software\<vendor>\<key>;
# the uninstaller removes that key only after its extra commands, and the
# vendor's key not at all. Both go here, the vendor's once nothing else is
# left in it.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${CPACK_PACKAGE_INSTALL_DIRECTORY}")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
    "!insertmacro QPM_WAIT_WHILE_RUNNING
  !insertmacro QPM_UNREGISTER_FILE_TYPE
  DeleteRegKey SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}\"
  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"")
# The uninstall entry as Windows' settings read it: where the program lies,
# its size in KiB, and no Modify or Repair buttons, as DWORDs (CPack writes
# those two as strings, before these commands).
set(QPM_UNINSTALL_KEY "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}")
# Nothing is copied while the program runs (cmake/windows_installer.nsh).
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "!insertmacro QPM_WAIT_WHILE_RUNNING")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS
    "!insertmacro QPM_REGISTER_FILE_TYPE
  WriteRegStr SHCTX \"${QPM_UNINSTALL_KEY}\" \"InstallLocation\" \"$INSTDIR\"
  WriteRegDWORD SHCTX \"${QPM_UNINSTALL_KEY}\" \"NoModify\" 1
  WriteRegDWORD SHCTX \"${QPM_UNINSTALL_KEY}\" \"NoRepair\" 1
  \${GetSize} \"$INSTDIR\" \"/S=0K\" $0 $1 $2
  WriteRegDWORD SHCTX \"${QPM_UNINSTALL_KEY}\" \"EstimatedSize\" $0")
# A 64-bit installer for a 64-bit program: it installs into the 64-bit
# Program Files and needs no 32-bit subsystem. Qt 6.8 runs on Windows 10
# version 1809 and later, which the first page says; the program itself
# imports functions of version 1703. The installer carries version
# information of its own, like the program's. NSIS copies it into the
# uninstaller, which then says it is Setup; it is rewritten there
# (cmake/uninstaller_version.py), in the room the installer's longer file
# name leaves. The first Modern UI, which
# CPack's template uses, writes the welcome text into an INI file, which ends
# a value at a real line break: its breaks are the two characters \r\n.
set(QPM_WINDOWS_NEEDED "Windows 10 version 1809 or later (64-bit)")
set(QPM_COPYRIGHT "Copyright (C) 2026 Quillmere Pattern Maker developers; GPL-3.0-or-later")
set(CPACK_NSIS_DEFINES "Target amd64-unicode
  !include FileFunc.nsh
  !include \"${CMAKE_CURRENT_LIST_DIR}/windows_installer.nsh\"
  !define MUI_WELCOMEPAGE_TEXT \"$(^NameDA) needs ${QPM_WINDOWS_NEEDED}.\\r\\n\\r\\nSetup will install it on this computer.\\r\\n\\r\\n$_CLICK\"
  VIProductVersion ${PROJECT_VERSION}.0
  VIFileVersion ${PROJECT_VERSION}.0
  VIAddVersionKey /LANG=1033 ProductName \"Quillmere Pattern Maker\"
  VIAddVersionKey /LANG=1033 CompanyName \"${CPACK_PACKAGE_VENDOR}\"
  VIAddVersionKey /LANG=1033 FileDescription \"Quillmere Pattern Maker Setup\"
  VIAddVersionKey /LANG=1033 FileVersion ${PROJECT_VERSION}
  VIAddVersionKey /LANG=1033 ProductVersion ${PROJECT_VERSION}
  VIAddVersionKey /LANG=1033 LegalCopyright \"${QPM_COPYRIGHT}\"
  VIAddVersionKey /LANG=1033 OriginalFilename ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}.exe
  !uninstfinalize 'python3 \"${CMAKE_CURRENT_LIST_DIR}/uninstaller_version.py\" \"%1\" \"FileDescription=Quillmere Pattern Maker Uninstall\" OriginalFilename=Uninstall.exe' = 0")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# Otherwise the installer would show CMake's own licence.
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
endif()
include(CPack)
