; Purgewell's installer, for the 32-bit program (ARCH=x86, the one that ships) or the 64-bit build
; (ARCH=x64). CMake runs makensis with every value below defined from the build:
;   ARCH VERSION PUBLISHER PROGRAM CONSOLE HELPFILE EULA INSTALLED_README ICON OUTFILE
; Per machine under Program Files, a Start-menu shortcut, an entry in "Apps & features", and an
; uninstaller that takes away exactly what was installed, Settings.ini and the Explorer entry.
; Offered, unticked: the program's folder on the system path, so "purgewell" in a console runs
; Purgewell.com (/AddToPath ticks it for a silent install); the uninstaller takes that one entry away.

Unicode true
!if "${ARCH}" == "x64"
    Target amd64-unicode
!endif
SetCompressor /SOLID lzma
SetDateSave off
RequestExecutionLevel admin
ManifestSupportedOS all

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"
!include "WinMessages.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Purgewell"
; The verb that "Add to explorer menu" writes under HKEY_CLASSES_ROOT.
!define EXPLORER_VERB_KEY "Folder\shell\purgewell"
; Where the system path lives, and the value that says this installer added the folder to it.
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
!define ADDED_TO_PATH "AddedToPath"

Name "Purgewell ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
BrandingText "Purgewell ${VERSION}"
!if "${ARCH}" == "x64"
    InstallDir "$PROGRAMFILES64\Purgewell"
!else
    ; A 32-bit program belongs in the 32-bit Program Files folder ("Program Files (x86)").
    InstallDir "$PROGRAMFILES\Purgewell"
!endif
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey "ProductName" "Purgewell"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Purgewell Setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"

Page license
Page components
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

LicenseData "${EULA}"

; $0: a path (entries between semicolons); $1: an entry. Out: $2 is 1 when an entry of $0 is $1 (letter
; case aside), else 0; $5 is $0 without those entries, every other one kept in its order, empty ones too.
; Character by character, so nothing but the semicolons divides it.
!macro PATH_ENTRIES un
Function ${un}PathEntries
    Push $3
    Push $4
    Push $6
    Push $7
    StrCpy $2 0
    StrCpy $5 ""
    StrCpy $6 0 ; entries kept so far
    StrCpy $3 0 ; where in $0
    StrCpy $7 "" ; the entry being read
    ${Do}
        StrCpy $4 $0 1 $3
        ${If} $4 == ";"
        ${OrIf} $4 == ""
            ${If} $7 == $1
                StrCpy $2 1
            ${ElseIf} $6 == 0
                StrCpy $5 $7
                IntOp $6 $6 + 1
            ${Else}
                StrCpy $5 "$5;$7"
                IntOp $6 $6 + 1
            ${EndIf}
            StrCpy $7 ""
            ${If} $4 == ""
                ${ExitDo}
            ${EndIf}
        ${Else}
            StrCpy $7 "$7$4"
        ${EndIf}
        IntOp $3 $3 + 1
    ${Loop}
    Pop $7
    Pop $6
    Pop $4
    Pop $3
FunctionEnd
!macroend
!insertmacro PATH_ENTRIES ""
!insertmacro PATH_ENTRIES "un."

Function un.onInit
    SetShellVarContext all
!if "${ARCH}" == "x64"
    SetRegView 64
!endif
FunctionEnd

Section "Purgewell"
    SectionIn RO
    SetOutPath "$INSTDIR"
    File "/oname=Purgewell.exe" "${PROGRAM}"
    File "/oname=Purgewell.com" "${CONSOLE}"
    File "/oname=HelpFile.chm" "${HELPFILE}"
    File "/oname=Eula.rtf" "${EULA}"
    File "/oname=README.txt" "${INSTALLED_README}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortcut "$SMPROGRAMS\Purgewell.lnk" "$INSTDIR\Purgewell.exe" "" "$INSTDIR\Purgewell.exe" 0

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Purgewell"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Purgewell.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "Add the program's folder to the system path (for Purgewell.com in scripts)" SectionPath
    ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
    StrLen $2 $0
    StrLen $3 "$INSTDIR"
    IntOp $2 $2 + $3
    ; A path longer than the installer's strings would come back cut: it is left as it is.
    ${If} $2 >= ${NSIS_MAX_STRLEN}
        DetailPrint "The system path is too long to add the program's folder to it."
        Return
    ${EndIf}
    StrCpy $1 "$INSTDIR"
    Call PathEntries
    ${If} $2 == 0
        ${If} $0 == ""
            StrCpy $0 "$INSTDIR"
        ${Else}
            StrCpy $0 "$0;$INSTDIR"
        ${EndIf}
        WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" $0
        WriteRegDWORD HKLM "${UNINSTALL_KEY}" "${ADDED_TO_PATH}" 1
        SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=1000
    ${EndIf}
SectionEnd

Section "Uninstall"
    ; The program's own files only: a folder that still holds anything else stays.
    Delete "$INSTDIR\Purgewell.exe"
    Delete "$INSTDIR\Purgewell.com"
    Delete "$INSTDIR\HelpFile.chm"
    Delete "$INSTDIR\Eula.rtf"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\Settings.ini"
    ; The copy a save writes before it takes the file's place, left by a save that was cut off: under a
    ; name with a random part, or the fixed name of earlier versions.
    Delete "$INSTDIR\Settings.ini.*.tmp"
    Delete "$INSTDIR\Settings.ini.new"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Purgewell.lnk"
    ; The Explorer entry, with its command key; no other verb of Folder\shell.
    DeleteRegKey HKCR "${EXPLORER_VERB_KEY}"
    ; The program's folder on the system path, only where this installer put it; every other entry
    ; stays as it is, in its order.
    ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "${ADDED_TO_PATH}"
    ${If} $0 == 1
        ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
        StrLen $2 $0
        ${If} $2 < ${NSIS_MAX_STRLEN}
            StrCpy $1 "$INSTDIR"
            Call un.PathEntries
            ${If} $2 == 1
                WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" $5
                SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=1000
            ${EndIf}
        ${EndIf}
    ${EndIf}
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

; After the sections: it names one.
Function .onInit
    SetShellVarContext all
!if "${ARCH}" == "x64"
    SetRegView 64
!endif
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/AddToPath" $1
    ${IfNot} ${Errors}
        SectionSetFlags ${SectionPath} ${SF_SELECTED}
    ${EndIf}
FunctionEnd
