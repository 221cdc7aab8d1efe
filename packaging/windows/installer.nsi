; The Windows installer: the unpacked package's folder installed under Program Files, a Start-menu
; entry, an uninstaller, and an entry in the system's list of installed programs. makensis is given
;   /DVERSION=1.2.3 /DPACKAGE_DIR=folder /DPACKAGE_FILES=list.nsh /DICON=file.ico /DOUTFILE=setup.exe
; where list.nsh removes each of the folder's files and folders (uninstall_list.cmake writes it).
; Silent: setup.exe /S [/D=FOLDER]; uninstall.exe /S.
; A 64-bit installer, like the game it installs.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "FileFunc.nsh"
!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Brindlemoor"

Name "Brindlemoor ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Brindlemoor"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Brindlemoor ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Brindlemoor"
VIAddVersionKey /LANG=1033 "FileDescription" "Brindlemoor setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "The Brindlemoor developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright 2026 The Brindlemoor developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\brindlemoor.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Brindlemoor"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${PACKAGE_DIR}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Brindlemoor.lnk" "$INSTDIR\brindlemoor.exe" "" "$INSTDIR\brindlemoor.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Brindlemoor"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Brindlemoor developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\brindlemoor.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Only what the installer put there goes, so a folder the player chose that holds other files
; (screenshots saved beside the game among them) keeps them.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Brindlemoor.lnk"
!include "${PACKAGE_FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
