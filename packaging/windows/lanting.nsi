; The Windows setup of 岚汀纺织印染公司管理系统, made by scripts/windows/make-installer.sh:
;   makensis -DVERSION=2.0 -DAPPDIR=<deployed folder> -DFILES=<files.nsh> -DOUTFILE=<setup.exe>
;            -DICON=<lanting.ico> lanting.nsi
; Installs for the current user into %LOCALAPPDATA%\Programs\lanting (no administrator
; needed; the user's own registry key and shortcuts) or, started as administrator, for
; everyone into Program Files (the machine's key, the common Start menu and desktop).
; /CURRENTUSER and /ALLUSERS choose explicitly; /S installs silently; /D=folder (last)
; names the folder, for either kind. Over an installed copy the welcome page says so.
; The data (%LOCALAPPDATA%\lanting) is never the setup's: an upgrade and the uninstaller
; leave it where it is.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define PRODUCT "岚汀纺织印染公司管理系统"
!define PUBLISHER "岚汀软件"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\lanting"
!define PER_USER_DIR "$LOCALAPPDATA\Programs\lanting"
!define TITLE "${PRODUCT} ${VERSION} 安装"
!define UNTITLE "${PRODUCT} 卸载"

Name "${PRODUCT}"
Caption "${TITLE}"
UninstallCaption "${UNTITLE}"
OutFile "${OUTFILE}"
; No default folder here: .onInit chooses it once it knows the kind of installation, and an
; $INSTDIR set before it can then only have come from /D=.
InstallDir ""
BrandingText "${PUBLISHER} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\lanting.exe"
!define MUI_FINISHPAGE_RUN_TEXT "现在启动${PRODUCT}"
!define MUI_UNFINISHPAGE_NOAUTOCLOSE

Var AllUsers
Var Welcome

; Modern UI gives each page a subcaption of one space, so the window's title would end in
; one: every page sets the title itself.
!define MUI_WELCOMEPAGE_TEXT "$Welcome"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW ShowTitle
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_SHOW ShowTitle
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_CUSTOMFUNCTION_SHOW ShowTitle
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_SHOW ShowTitle
!insertmacro MUI_PAGE_FINISH
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.ShowTitle
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.ShowTitle
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Function ShowTitle
    SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:${TITLE}"
FunctionEnd

Function un.ShowTitle
    SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:${UNTITLE}"
FunctionEnd

; For everyone when the setup runs as administrator (or is told /ALLUSERS), else for the
; current user. The folder: /D= when given, else an earlier installation's of the same
; kind (so an upgrade replaces it), else that kind's own.
Function .onInit
    StrCpy $1 $INSTDIR
    UserInfo::GetAccountType
    Pop $0
    StrCpy $AllUsers 0
    ${If} $0 == "Admin"
        StrCpy $AllUsers 1
    ${EndIf}
    ${GetParameters} $2
    ClearErrors
    ${GetOptions} $2 "/CURRENTUSER" $3
    ${IfNot} ${Errors}
        StrCpy $AllUsers 0
    ${EndIf}
    ClearErrors
    ${GetOptions} $2 "/ALLUSERS" $3
    ${IfNot} ${Errors}
        ${If} $0 != "Admin"
            MessageBox MB_OK|MB_ICONSTOP "为所有用户安装需要以管理员身份运行安装程序。" /SD IDOK
            Abort
        ${EndIf}
        StrCpy $AllUsers 1
    ${EndIf}
    ${If} $AllUsers == 1
        SetShellVarContext all
        StrCpy $INSTDIR "$PROGRAMFILES64\lanting"
    ${Else}
        SetShellVarContext current
        StrCpy $INSTDIR "${PER_USER_DIR}"
    ${EndIf}
    ReadRegStr $4 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $4 != ""
        StrCpy $INSTDIR $4
    ${EndIf}
    ${If} $1 != ""
        StrCpy $INSTDIR $1
    ${EndIf}
    ReadRegStr $5 SHCTX "${UNINSTALL_KEY}" "DisplayVersion"
    ${If} $5 != ""
        StrCpy $Welcome "已安装 $5，将升级到 ${VERSION}，数据保留$\r$\n$\r$\n点击“下一步”继续。"
    ${Else}
        StrCpy $Welcome "将在这台电脑上安装${PRODUCT} ${VERSION}。$\r$\n$\r$\n点击“下一步”继续。"
    ${EndIf}
FunctionEnd

Section "程序" SectionProgram
    SectionIn RO
    ; An earlier version's files go first, through its own uninstaller, which removes only
    ; the files it installed: a database or lanting.ini beside the program stays.
    ${If} ${FileExists} "$INSTDIR\uninstall.exe"
        CopyFiles /SILENT "$INSTDIR\uninstall.exe" "$PLUGINSDIR\previous-uninstall.exe"
        ExecWait '"$PLUGINSDIR\previous-uninstall.exe" /S /UPGRADE _?=$INSTDIR'
    ${EndIf}
    SetOutPath "$INSTDIR"
    !include "${FILES}"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\lanting.exe" "" "$INSTDIR\lanting.exe" 0
    CreateShortCut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\lanting.exe" "" "$INSTDIR\lanting.exe" 0

    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\lanting.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; The uninstaller knows its kind of installation from where it was registered.
Function un.onInit
    SetShellVarContext all
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != $INSTDIR
        SetShellVarContext current
    ${EndIf}
FunctionEnd

Section "Uninstall"
    !include "${UNFILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/UPGRADE" $1
    ${If} ${Errors}
        Delete "$SMPROGRAMS\${PRODUCT}.lnk"
        Delete "$DESKTOP\${PRODUCT}.lnk"
        DeleteRegKey SHCTX "${UNINSTALL_KEY}"
        ; The data is the operator's: it stays, and the operator is told where.
        SetShellVarContext current
        MessageBox MB_OK|MB_ICONINFORMATION "程序已卸载。$\r$\n$\r$\n您的数据没有删除，仍保存在：$\r$\n$LOCALAPPDATA\lanting$\r$\n$\r$\n重新安装后会继续使用这些数据；不再需要时可以手动删除这个文件夹。" /SD IDOK
        ${If} ${FileExists} "$INSTDIR\database"
            MessageBox MB_OK|MB_ICONINFORMATION "程序文件夹中还有一个数据库，也没有删除：$\r$\n$INSTDIR\database" /SD IDOK
        ${EndIf}
    ${EndIf}
SectionEnd
