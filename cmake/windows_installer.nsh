; What the installer and the uninstaller do beyond CPack's own template.

; Windows will not let a running program's exe be opened for writing, nor
; removed, nor its DLLs: an installation or removal while the program runs
; would leave it half done. Until the exe can be opened for writing, this
; says that the program is running and waits for the user to close it;
; Cancel stops before anything has changed. The box shows in a silent run
; too (no /SD), as the installer runs the old uninstaller silently before it
; installs. Inserted once in the install section and once in the uninstall
; section, which keep labels of their own.
!macro QPM_WAIT_WHILE_RUNNING
  qpm_check_running:
  IfFileExists "$INSTDIR\quillmere-pattern-maker.exe" 0 qpm_not_running
  ClearErrors
  FileOpen $0 "$INSTDIR\quillmere-pattern-maker.exe" a
  IfErrors 0 qpm_close_exe
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
    "Quillmere Pattern Maker is running.$\n$\nClose it, then click Retry. Cancel stops here and changes nothing." \
    IDRETRY qpm_check_running
  Abort
  qpm_close_exe:
  FileClose $0
  qpm_not_running:
!macroend

; The pattern file type, as Explorer names it and with the program's icon.
; It has no open command: the program takes no file on its command line.
!define QPM_FILE_TYPE "Software\Classes\QuillmerePatternMaker.Pattern"
!define QPM_EXTENSION "Software\Classes\.qmpattern"
; Explorer reads file types once; this tells it they changed (SHCNE_ASSOCCHANGED).
!macro QPM_FILE_TYPES_CHANGED
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend

!macro QPM_REGISTER_FILE_TYPE
  WriteRegStr SHCTX "${QPM_FILE_TYPE}" "" "Quillmere Pattern"
  WriteRegStr SHCTX "${QPM_FILE_TYPE}\DefaultIcon" "" "$INSTDIR\quillmere-pattern-maker.exe,0"
  WriteRegStr SHCTX "${QPM_EXTENSION}" "" "QuillmerePatternMaker.Pattern"
  WriteRegStr SHCTX "${QPM_EXTENSION}" "Content Type" "application/x-quillmere-pattern"
  !insertmacro QPM_FILE_TYPES_CHANGED
!macroend

; The extension goes only while it is still this program's: another
; program may have taken it since.
!macro QPM_UNREGISTER_FILE_TYPE
  DeleteRegKey SHCTX "${QPM_FILE_TYPE}"
  ReadRegStr $0 SHCTX "${QPM_EXTENSION}" ""
  StrCmp $0 "QuillmerePatternMaker.Pattern" 0 +2
  DeleteRegKey SHCTX "${QPM_EXTENSION}"
  !insertmacro QPM_FILE_TYPES_CHANGED
!macroend
