; The Windows installer: a welcome page, the MIT licence, a choice of installing for everyone on
; the computer (Program Files, with administrator rights) or only for the player (their own
; programs folder, no administrator rights), the folder, then a Start-menu entry, the .demo file
; type (opening a demo plays it in the game's window), an uninstaller and an entry in the list of
; installed programs. makensis is given
;   /DVERSION=1.2.3 /DPACKAGE_DIR=folder /DPACKAGE_FILES=list.nsh /DICON=file.ico
;   /DSIDE_PICTURE=side.bmp /DSIDE_PICTURE_2X=side-2x.bmp /DOUTFILE=setup.exe
; where list.nsh removes each of the folder's files and folders (uninstall_list.cmake writes it).
; Silent: setup.exe /S [/ALLUSERS | /CURRENTUSER] [/D=FOLDER] (for everyone when it has the rights,
; else for the current user); uninstall.exe /S.
; A 64-bit installer, like the game it installs.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; It starts with the player's own rights; only an install for everyone asks Windows for more.
RequestExecutionLevel user
; Sharp at every display scale, as the game is.
ManifestDPIAware true
ManifestDPIAwareness "PerMonitorV2,System"
ManifestSupportedOS all

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "MUI2.nsh"
!include "nsDialogs.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Brindlemoor"
!define CLASSES "Software\Classes"
!define DEMO_TYPE "Brindlemoor.Demo"

Name "Brindlemoor ${VERSION}"
OutFile "${OUTFILE}"
; Set by the install's kind (UseInstallKind) unless /D= names a folder.
InstallDir ""
BrandingText "Brindlemoor ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Brindlemoor"
VIAddVersionKey /LANG=1033 "FileDescription" "Brindlemoor setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "The Brindlemoor developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright 2026 The Brindlemoor developers"

Var ForEveryone   ; 1: for everyone on the computer; 0: only for the current user
Var Elevated      ; 1: the installer runs with administrator rights
Var KindChosen    ; 1: started again with the rights, the kind chosen already
Var FolderGiven   ; 1: /D= named the folder
Var NewParent     ; the topmost folder above the game's that the install makes, if any
Var EveryoneButton
Var OnlyMeButton

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDE_PICTURE}"

!define MUI_WELCOMEPAGE_TITLE "Welcome to Brindlemoor ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "Brindlemoor is a small first-person flying game. The craft flies on its own through a walled maze; you turn it and fire. Shoot the ten targets, collect the six pickups, destroy the guardian and escape.$\r$\n$\r$\nThis will install the game, its demos and its tools, add it to the Start menu, and make .demo files open in the game's window.$\r$\n$\r$\nClick Next to continue."
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipOnceChosen
!define MUI_PAGE_CUSTOMFUNCTION_SHOW WelcomeShow
!insertmacro MUI_PAGE_WELCOME

!define MUI_LICENSEPAGE_TEXT_TOP "Brindlemoor is released under the MIT licence:"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "The licence needs no accepting to play: it says what you may do with the game and that it comes without warranty. The HUD font keeps its own licence (FONT-LICENCE.txt). Click Next to continue."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipOnceChosen
!insertmacro MUI_PAGE_LICENSE "${PACKAGE_DIR}\LICENSE.txt"

Page custom KindPage KindPageLeave

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES

!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "&Play Brindlemoor now"
!define MUI_FINISHPAGE_RUN_FUNCTION PlayNow
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Show the &README (keys, demos, settings)"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishShow
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Where the install goes for its kind: Program Files, every user's Start menu and the machine's
; registry for everyone; the player's own programs folder, Start menu and registry otherwise.
Function UseInstallKind
  ${If} $ForEveryone == 1
    SetShellVarContext all
    ${If} $FolderGiven != 1
      StrCpy $INSTDIR "$PROGRAMFILES64\Brindlemoor"
    ${EndIf}
  ${Else}
    SetShellVarContext current
    ${If} $FolderGiven != 1
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\Brindlemoor"
    ${EndIf}
  ${EndIf}
  ; Installed before: the same folder again.
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $FolderGiven != 1
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Function .onInit
  SetRegView 64
  UserInfo::GetAccountType
  Pop $0
  StrCpy $Elevated 0
  ${If} $0 == "Admin"
    StrCpy $Elevated 1
  ${EndIf}
  StrCpy $FolderGiven 0
  ${If} $INSTDIR != ""
    StrCpy $FolderGiven 1
  ${EndIf}
  StrCpy $ForEveryone $Elevated
  StrCpy $KindChosen 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${IfNot} ${Errors}
    StrCpy $ForEveryone 1
    StrCpy $KindChosen 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/CURRENTUSER" $R1
  ${IfNot} ${Errors}
    StrCpy $ForEveryone 0
    StrCpy $KindChosen 1
  ${EndIf}
  ${If} $ForEveryone == 1
  ${AndIf} $Elevated == 0
    ${If} ${Silent}
      SetErrorLevel 740   ; ERROR_ELEVATION_REQUIRED
      Quit
    ${EndIf}
    MessageBox MB_ICONSTOP "Installing Brindlemoor for everyone needs administrator rights."
    Quit
  ${EndIf}
  Call UseInstallKind
FunctionEnd

; The welcome and licence pages are shown once: not again by the installer started anew with
; administrator rights.
Function SkipOnceChosen
  ${If} $KindChosen == 1
    Abort
  ${EndIf}
FunctionEnd

; The side picture at twice its size on a screen at 150 % or more, so that it stays sharp there.
!macro SHARP_SIDE_PICTURE image bitmap
  System::Call 'user32::GetDC(p 0) p .r1'
  System::Call 'gdi32::GetDeviceCaps(p r1, i 88) i .r0'   ; LOGPIXELSX
  System::Call 'user32::ReleaseDC(p 0, p r1)'
  ${If} $0 >= 144
    File "/oname=$PLUGINSDIR\side-2x.bmp" "${SIDE_PICTURE_2X}"
    ${NSD_FreeImage} ${bitmap}
    ${NSD_SetStretchedImage} ${image} "$PLUGINSDIR\side-2x.bmp" ${bitmap}
  ${EndIf}
!macroend

Function WelcomeShow
  !insertmacro SHARP_SIDE_PICTURE $mui.WelcomePage.Image $mui.WelcomePage.Image.Bitmap
FunctionEnd

Function FinishShow
  !insertmacro SHARP_SIDE_PICTURE $mui.FinishPage.Image $mui.FinishPage.Image.Bitmap
FunctionEnd

; The shield on Next while the install for everyone is chosen without the rights it needs.
Function ShowShield
  GetDlgItem $1 $HWNDPARENT 1
  ${NSD_GetState} $EveryoneButton $0
  ${If} $0 == ${BST_CHECKED}
  ${AndIf} $Elevated == 0
    SendMessage $1 ${BCM_SETSHIELD} 0 1
  ${Else}
    SendMessage $1 ${BCM_SETSHIELD} 0 0
  ${EndIf}
FunctionEnd

Function KindPage
  ${If} $KindChosen == 1
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "Who will play?" "Install Brindlemoor for everyone on this computer, or only for you."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 8u 100% 12u "&Anyone who uses this computer (needs administrator rights)"
  Pop $EveryoneButton
  ${NSD_CreateLabel} 14u 22u 95% 20u "Into Program Files, and into every user's Start menu."
  Pop $0
  ${NSD_CreateRadioButton} 0 52u 100% 12u "Only for &me (needs no administrator rights)"
  Pop $OnlyMeButton
  ; The player's own folder, whichever kind is chosen now.
  SetShellVarContext current
  StrCpy $1 "$LOCALAPPDATA\Programs"
  Call UseInstallKind
  ${NSD_CreateLabel} 14u 66u 95% 20u "Into your own programs folder ($1), and into your Start menu."
  Pop $0
  ${If} $ForEveryone == 1
    ${NSD_Check} $EveryoneButton
  ${Else}
    ${NSD_Check} $OnlyMeButton
  ${EndIf}
  ${NSD_OnClick} $EveryoneButton ShowShield
  ${NSD_OnClick} $OnlyMeButton ShowShield
  Call ShowShield
  nsDialogs::Show
FunctionEnd

Function KindPageLeave
  ${NSD_GetState} $EveryoneButton $0
  ${If} $0 == ${BST_CHECKED}
    ${If} $Elevated == 0
      ; Windows asks for the rights and starts the installer again with them; it goes on from
      ; the folder's page, and this one ends.
      ClearErrors
      ExecShell "runas" "$EXEPATH" "/ALLUSERS"
      ${If} ${Errors}
        MessageBox MB_ICONEXCLAMATION "Without administrator rights Brindlemoor can be installed only for you."
        Abort
      ${EndIf}
      Quit
    ${EndIf}
    StrCpy $ForEveryone 1
  ${Else}
    StrCpy $ForEveryone 0
  ${EndIf}
  Call UseInstallKind
FunctionEnd

; The first game runs with the player's own rights: an installer that has administrator rights
; hands it to Explorer, which starts it as the player.
Function PlayNow
  ${If} $Elevated == 1
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\brindlemoor.exe"'
  ${Else}
    Exec '"$INSTDIR\brindlemoor.exe"'
  ${EndIf}
FunctionEnd

; The topmost of the folders above the game's that do not exist yet: the install makes them,
; and the uninstaller removes them again when nothing else is in them.
Function NoteNewParents
  StrCpy $NewParent ""
  StrCpy $0 $INSTDIR
  ${Do}
    ${GetParent} $0 $0
    ${If} $0 == ""
    ${OrIf} ${FileExists} "$0\*.*"
      ${ExitDo}
    ${EndIf}
    StrCpy $NewParent $0
  ${Loop}
FunctionEnd

Section "Brindlemoor"
  Call NoteNewParents
  SetOutPath "$INSTDIR"
  File /r "${PACKAGE_DIR}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Brindlemoor.lnk" "$INSTDIR\brindlemoor.exe" "" "$INSTDIR\brindlemoor.exe" 0

  ; The .demo file type: opening a demo plays it in the game's window. A type another program
  ; owns keeps its owner; Brindlemoor is then among the programs it opens with.
  WriteRegStr SHCTX "${CLASSES}\${DEMO_TYPE}" "" "Brindlemoor demo"
  WriteRegStr SHCTX "${CLASSES}\${DEMO_TYPE}\DefaultIcon" "" "$INSTDIR\brindlemoor.exe,0"
  WriteRegStr SHCTX "${CLASSES}\${DEMO_TYPE}\shell\open" "" "&Watch in Brindlemoor"
  WriteRegStr SHCTX "${CLASSES}\${DEMO_TYPE}\shell\open\command" "" '"$INSTDIR\tools\brindlemoor-demo.exe" "%1"'
  WriteRegStr SHCTX "${CLASSES}\.demo\OpenWithProgids" "${DEMO_TYPE}" ""
  ReadRegStr $0 SHCTX "${CLASSES}\.demo" ""
  ${If} $0 == ""
    WriteRegStr SHCTX "${CLASSES}\.demo" "" "${DEMO_TYPE}"
  ${EndIf}
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'   ; SHCNE_ASSOCCHANGED

  ${If} $ForEveryone == 1
    StrCpy $1 "/ALLUSERS"
  ${Else}
    StrCpy $1 "/CURRENTUSER"
  ${EndIf}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Brindlemoor"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Brindlemoor developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\brindlemoor.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" $1'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" $1 /S'
  ${If} $NewParent != ""
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "MadeFolder" "$NewParent"
  ${EndIf}
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  SetRegView 64
  UserInfo::GetAccountType
  Pop $0
  StrCpy $Elevated 0
  ${If} $0 == "Admin"
    StrCpy $Elevated 1
  ${EndIf}
  ; The kind of install this uninstaller removes: as its entry says, else the one whose entry
  ; names its folder.
  StrCpy $ForEveryone 0
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    StrCpy $ForEveryone 1
  ${EndIf}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${IfNot} ${Errors}
    StrCpy $ForEveryone 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/CURRENTUSER" $R1
  ${IfNot} ${Errors}
    StrCpy $ForEveryone 0
  ${EndIf}
  ${If} $ForEveryone == 1
  ${AndIf} $Elevated == 0
    ${If} ${Silent}
      SetErrorLevel 740   ; ERROR_ELEVATION_REQUIRED
      Quit
    ${EndIf}
    ; Windows asks for the rights and starts this uninstaller again with them.
    ClearErrors
    ExecShell "runas" "$EXEPATH" "/ALLUSERS _?=$INSTDIR"
    Quit
  ${EndIf}
  ${If} $ForEveryone == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

; Only what the installer put there goes, so a folder the player chose that holds other files
; (screenshots saved beside the game among them) keeps them.
Section "Uninstall"
  Delete "$SMPROGRAMS\Brindlemoor.lnk"
!include "${PACKAGE_FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The folders above the game's that the install made, each while nothing else is in it.
  ReadRegStr $R0 SHCTX "${UNINSTALL_KEY}" "MadeFolder"
  ${If} $R0 != ""
    StrCpy $R1 $INSTDIR
    ${Do}
      ${GetParent} $R1 $R1
      StrLen $0 $R1
      StrLen $1 $R0
      ${If} $R1 == ""
      ${OrIf} $0 < $1
        ${ExitDo}
      ${EndIf}
      RMDir $R1
    ${LoopUntil} $R1 == $R0
  ${EndIf}

  ; The file type, and no other program's.
  DeleteRegKey SHCTX "${CLASSES}\${DEMO_TYPE}"
  DeleteRegValue SHCTX "${CLASSES}\.demo\OpenWithProgids" "${DEMO_TYPE}"
  DeleteRegKey /ifempty SHCTX "${CLASSES}\.demo\OpenWithProgids"
  ReadRegStr $0 SHCTX "${CLASSES}\.demo" ""
  ${If} $0 == "${DEMO_TYPE}"
    DeleteRegValue SHCTX "${CLASSES}\.demo" ""
  ${EndIf}
  DeleteRegKey /ifempty SHCTX "${CLASSES}\.demo"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'   ; SHCNE_ASSOCCHANGED

  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
