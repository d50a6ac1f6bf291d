; Purgewell's installer, for the 32-bit program (ARCH=x86, the one that ships) or the 64-bit build
; (ARCH=x64). CMake runs makensis with every value below defined from the build:
;   ARCH VERSION PUBLISHER PROGRAM HELPFILE EULA INSTALLED_README ICON OUTFILE
; Per machine under Program Files, a Start-menu shortcut, an entry in "Apps & features", and an
; uninstaller that takes away exactly what was installed, Settings.ini and the Explorer entry.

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

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Purgewell"
; The verb that "Add to explorer menu" writes under HKEY_CLASSES_ROOT.
!define EXPLORER_VERB_KEY "Folder\shell\purgewell"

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
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

LicenseData "${EULA}"

Function .onInit
    SetShellVarContext all
!if "${ARCH}" == "x64"
    SetRegView 64
!endif
FunctionEnd

Function un.onInit
    SetShellVarContext all
!if "${ARCH}" == "x64"
    SetRegView 64
!endif
FunctionEnd

Section "Purgewell"
    SetOutPath "$INSTDIR"
    File "/oname=Purgewell.exe" "${PROGRAM}"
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

Section "Uninstall"
    ; The program's own files only: a folder that still holds anything else stays.
    Delete "$INSTDIR\Purgewell.exe"
    Delete "$INSTDIR\HelpFile.chm"
    Delete "$INSTDIR\Eula.rtf"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\Settings.ini"
    ; The copy a save writes before it takes the file's place, left by a save that was cut off.
    Delete "$INSTDIR\Settings.ini.new"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Purgewell.lnk"
    ; The Explorer entry, with its command key; no other verb of Folder\shell.
    DeleteRegKey HKCR "${EXPLORER_VERB_KEY}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
