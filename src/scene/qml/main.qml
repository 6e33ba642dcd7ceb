// The root of the configurator's scene: power-on, busy lock, the entry points
// the program calls, and the window drag region. The pages of the main screen
// hang below `mainScreen`.
import QtQuick
import "basic"
import "basic/SceneHelpers.js" as Helpers
import "Kz3"

Item {
    id: mainIten
    width: 1000
    height: 640
    visible: false

    property var mainLang: ["Axis Sensitivity", "x-Axis", "y-Axis", "DPI Setting", "Lighting", "Static", "Breath",
        "Neon", "Finger \nTapping", "Report rate", "Mouse Speed", "Double-Click Speed", "Scroll Speed", "Slow",
        "Fast", "Number of Rows", "Scroll one Screen", "Top View", "Side View", "Profiles", "New", "Delete", "Edit",
        "Copy", "Load", "Save", "Reset", "Reset Factroy Setting", "OK", "Cancel", "Color", "Define Color",
        "Kept for the mouse's profile only: this desktop has no scroll-lines setting", "", ""]
    // English until initUI reads the setting: a Chinese default made every
    // page lay its Chinese texts out once at creation, loading the CJK font
    // even for an English start, and then lay them out again in English.
    property int language: 0
    property bool isPowerOn: false
    property bool isScrollRateFocus: false
    property string fontFamily: Theme.fontFamily
    property int fontMinSize: Theme.fontMinSize
    property int fontNormalSize: Theme.fontNormalSize
    property int fontMiddleSize: Theme.fontMiddleSize
    property int fontMaxSize: Theme.fontMaxSize
    property color fontColor: Theme.text
    property int animation_speed: Theme.animationSpeed
    property int skin_No: 1
    // The current profile number, held by the profile page.
    property alias profileNo: profileMain.profileNo

    readonly property string chineseCode: "lang_025044"
    readonly property string makerAddress: "https://www.branvel.example/qx4"
    // The program's version for the help menu's row; the program sets it at start.
    property string appVersion: "1.0"
    // The help menu's first row: the address as people type it, fitting the row.
    readonly property string makerSite: "www.branvel.example"
    // This model has no fire modes, so the manager's button stays hidden; a
    // developer switch of the bridge (QX4_SHOW_FIRE_MODES=1) shows it.
    property bool showFireModes: false

    signal msg_KB(bool isDown, int usbCode)
    signal msg_MS(bool isDown, int mouseCode, int x, int y)

    onMsg_KB: function (isDown, usbCode) { routeKey(isDown, usbCode) }

    // Keys are watched only while a page takes them (routeKey): the capture
    // starts when the first such page opens and stops when the last one
    // closes. What the capture has to tell shows on the recording pages.
    readonly property bool needsKeys: macroEditorMain.isInputting || macroEditorMain.isInsertting
                                      || singleKeyMain.visible
    property string keyCaptureNote: ""
    onNeedsKeysChanged: keyCaptureNote = ui_View.setKeyCapture(needsKeys)

    // ---- entry points the program calls ----

    function initUI() {
        if (isPowerOn)
            return
        isPowerOn = true
        setProtectUI(1000)
        visible = true
        language = String(ui_View.getLang()) === "ChineseSimplified" ? 1 : 0
        profileNo = parseInt(String(ui_View.getProfile()), 10) || 0
        ui_View.ui_02H_SetCurrentProfile(profileNo)
        ui_View.mouseReadProfile(0)
        ui_View.mouseReadProfile(1)
        if (language === 1)
            loadChineseTexts()
        macroEditorMain.init()
        showFireModes = ui_View.fireModeEntryShown()
        gunControlMain.init()
        profileMain.init()
        initPanels(false)
        keyMenuMain.init()
    }

    function setAppVersion(version) {
        appVersion = version
    }

    function run() {
    }

    // The mouse is back after writes to it were lost: the current profile
    // goes out whole, as after closing the profile page.
    function rewriteProfile() {
        if (!isPowerOn)
            return
        setProtectUI(1200)
        initPanels(true)
    }

    function setProtectUI(interval) {
        protectUIItem.setBusy(true)
        ui_View.setEnabled(false)
        tmrProtectUI.interval = interval
        tmrProtectUI.restart()
    }

    function detectKeyboard(isDown, usbCode) {
        msg_KB(isDown, usbCode)
    }

    function detectMouse(isDown, mouseCode, x, y) {
        msg_MS(isDown, mouseCode, x, y)
    }

    // ---- helpers ----

    function loadChineseTexts() {
        askMenu.rows = Qt.binding(function () { return [makerSite, "更新", "版本:" + appVersion] })
        var texts = languageTexts
        mainLang = texts.load(0, mainLang)
        keyMatrixMain.keyMatrixLang = texts.load(1, keyMatrixMain.keyMatrixLang)
        keyMenuMain.keyMenuLang = texts.load(2, keyMenuMain.keyMenuLang)
        macroEditorMain.macroEditorLang = texts.load(3, macroEditorMain.macroEditorLang)
        gunControlMain.gunControlLang = texts.load(4, gunControlMain.gunControlLang)
        macroKeyMain.macroKeyLang = texts.load(5, macroKeyMain.macroKeyLang)
        // The "other" group only feeds the DPI-switch notification texts.
        texts.load(6, new Array(8).fill(""))
        texts.report()
    }

    // Reads the second language's lists; English stands in for what it lacks.
    LanguageTexts {
        id: languageTexts
        objectName: "languageTexts"
        code: mainIten.chineseCode
    }

    function endProtectUI() {
        // The lock lasts as long as writes queued for the mouse still travel.
        if (ui_View.transfersPending()) {
            tmrProtectUI.interval = 50
            tmrProtectUI.restart()
            return
        }
        ui_View.setEnabled(true)
        protectUIItem.setBusy(false)
        if (powerOnLogo.visible) {
            powerOnLogo.visible = false
            mainScreen.visible = true
        }
    }

    // The settings panels in their fixed order; init(true) also writes every
    // setting to the mouse and the desktop.
    readonly property var settingsPanels: [keyMatrixMain, xySettingMain, dpiSettingMain, lightControlMain,
                                           reprotRateMain, mouseRateMain, doubleRateMain, scrollRateMain]

    function initPanels(isWrite) {
        for (var i = 0; i < settingsPanels.length; ++i)
            settingsPanels[i].init(isWrite)
    }

    // Closes what a press on empty space closes; pages add their parts here.
    function focusControl() {
        if (isScrollRateFocus) {
            scrollRateMain.textInputFocus = false
            isScrollRateFocus = false
        }
        if (keyMenuMain.visible) {
            keyMenuMain.closeControl()
            mouseMain.selectKey = -1
        }
        if (askMenu.visible)
            askMenu.visible = false
    }

    // Opens the function menu beside a row of the button list, for its button.
    function openKeyMenu(index) {
        focusControl()
        keyMenuMain.x = keyMatrixMain.getx(index)
        keyMenuMain.y = keyMatrixMain.gety(index)
        mouseMain.selectKey = index
        keyMenuMain.showControl()
    }

    function showDialog(dialog) {
        Helpers.openDialog(dialog, mainMask, width, height)
    }

    function closeDialog(dialog) {
        Helpers.closeDialog(dialog, mainMask)
        mouseMain.selectKey = -1
    }

    // Key events go to whichever page is taking keys right now.
    function routeKey(isDown, usbCode) {
        if (macroEditorMain.isInputting)
            macroEditorMain.detectKeyboard(isDown, usbCode)
        if (macroEditorMain.isInsertting)
            macroEditorMain.detectInput(isDown, usbCode)
        if (singleKeyMain.visible)
            singleKeyMain.detectKeyboard(isDown, usbCode)
    }

    // A press on the overlay ends text editing in the open dialogs.
    // The profile page reports a selection at once and its closing later: the
    // panels follow the selection, and only the last one is written, once.
    function profileSelected(no) {
        if (no === profileNo)
            return
        profileNo = no
        ui_View.ui_02H_SetCurrentProfile(no)
        profileMain.isProfileChange = true
        initPanels(false)
    }

    function profileClosed() {
        if (!profileMain.isProfileChange)
            return
        setProtectUI(1200)
        profileMain.isProfileChange = false
        initPanels(true)
    }

    // Makes a stored profile current from outside the scene (the application
    // in front, the command line) exactly as picking its row on the profile
    // page and closing the page would: the scene follows and the whole profile
    // goes to the mouse once. Refused (false) before power-on, while a dialog
    // or the profile page is open, while the busy lock holds, and for a number
    // the profile list does not have. The current profile asked again is true
    // and writes nothing.
    function switchProfile(no) {
        if (!isPowerOn || mainMask.visible || profileMain.visible || protectUIItem.isBusy)
            return false
        var row = profileMain.rowOfNumber(no)
        if (row < 0)
            return false
        if (no === profileNo)
            return true
        profileMain.currentRow = row
        profileSelected(no)
        profileClosed()
        return true
    }

    // ---- changes from outside the window (the command line) ----
    // Each does what the user's hand on the page does, so the panels, the
    // profile file and the mouse agree afterwards.

    // Why such a change cannot be made now: "starting" before power-on,
    // "busy" while the busy lock holds, "dialog" while a dialog or the
    // profile page is open; empty when it can.
    function outsideChangeRefusal() {
        if (!isPowerOn)
            return "starting"
        if (protectUIItem.isBusy)
            return "busy"
        if (mainMask.visible || profileMain.visible)
            return "dialog"
        return ""
    }

    // DPI stage `stage` (0 to 7) set to `value`, as with its slider: the
    // whole stage set is stored and sent, and the panel shows it.
    function setDpiStage(stage, value) {
        var values = dpiSettingMain.valueForDpi()
        if (outsideChangeRefusal() !== "" || stage < 0 || stage >= values.length)
            return false
        values[stage] = value
        ui_View.ui_11H_SetDPISet(7, [0, 0, 0, 0, 0, 0, 0, 0], values, dpiSettingMain.valueForDpiSelect())
        dpiSettingMain.init(false)
        return true
    }

    // The report interval (1, 2, 4 or 8 ms) chosen as on the dial: the root
    // writes it when it changes.
    function setReportRate(interval) {
        if (outsideChangeRefusal() !== "")
            return false
        reprotRateMain.reportValue = interval
        return true
    }

    // The profile page's Load and Save for the current profile; the file
    // comes from the bridge's file dialogs, which the caller has pointed at
    // a file.
    function importProfile() {
        if (outsideChangeRefusal() !== "")
            return false
        profileMain.importProfile()
        return true
    }

    function exportProfile() {
        if (outsideChangeRefusal() !== "")
            return false
        profileMain.exportProfile()
        return true
    }

    function maskPressed() {
        if (profileMain.visible)
            profileMain.profileEditorFocus()
        if (macroEditorMain.visible)
            macroEditorMain.macroEditorFocus()
        if (macroKeyMain.visible)
            macroKeyMain.macroKeyFocus()
        if (gunControlMain.visible)
            gunControlMain.gunControlFocus()
    }

    function askMenuCmd(cmd) {
        if (cmd === 0)
            Qt.openUrlExternally(makerAddress)
        else if (cmd === 1)
            ui_View.openUpdateExe()
    }

    // OK in the factory-reset confirmation: the current profile goes back to
    // the factory settings, which every panel then writes out.
    function resetCurrentProfile() {
        setProtectUI(1000)
        ui_View.resetProfile(profileNo)
        initPanels(true)
    }

    function windowButton(btnIndex) {
        if (btnIndex === 0)
            ui_Ctl.onMinimize()
        else if (btnIndex === 1)
            ui_Ctl.onClose()
        else if (btnIndex === 2)
            askMenu.visible = true
    }

    // ---- instances, bottom to top ----

    WindowDragArea {
        id: dragRegion
        anchors.fill: parent
        onPressedHere: mainIten.focusControl()
    }

    PowerOnLogo {
        id: powerOnLogo
        anchors.centerIn: parent
        fontFamily: mainIten.fontFamily
    }

    Item {
        id: mainScreen
        objectName: "mainScreen"
        anchors.fill: parent
        visible: false

        Environment {
            id: envItem
        }

        MainLogo {
            id: mainLogo
            x: 18
            y: 32
            fontFamily: mainIten.fontFamily
        }

        Column {
            id: panelleft
            x: 18
            y: 106
            spacing: 5

            KeyMatrix {
                id: keyMatrixMain
                objectName: "keyMatrixMain"
                mainLang: mainIten.mainLang; language: mainIten.language; fontFamily: mainIten.fontFamily
                fontMinSize: mainIten.fontMinSize; fontNormalSize: mainIten.fontNormalSize
                fontColor: mainIten.fontColor; animation_speed: mainIten.animation_speed
                keyCodes: _KeyCodeString
                mouseView: mouseMain
                // With no record selected the key still names its kind.
                fireModeName: gunControlMain.selectGunName !== "" ? gunControlMain.selectGunName
                                                                  : keyMenuMain.keyMenuLang[4]
                onClickFrame: mainIten.focusControl()
                onEnterBtn: function (index) { if (!keyMenuMain.visible) mouseMain.selectKey = index }
                onLeaveBtn: function (index) { if (!keyMenuMain.visible) mouseMain.selectKey = -1 }
                onClickKeyMatrix: function (index) { mainIten.openKeyMenu(index) }
            }

            MacroBar {
                id: macroBG
                text: macroEditorMain.macroEditorLang[0]
                gunText: gunControlMain.gunControlLang[0]
                gunButtonShown: mainIten.showFireModes
                fontFamily: mainIten.fontFamily
                fontSize: mainIten.fontNormalSize
                fontColor: mainIten.fontColor
                onOpenMacroEditor: {
                    mainIten.focusControl()
                    macroEditorMain.open()
                }
                onOpenGunControl: {
                    mainIten.focusControl()
                    gunControlMain.open()
                }
            }

            XySetting {
                id: xySettingMain
                objectName: "xySettingMain"
                mainLang: mainIten.mainLang; language: mainIten.language; fontFamily: mainIten.fontFamily
                fontMinSize: mainIten.fontMinSize; fontNormalSize: mainIten.fontNormalSize
                fontColor: mainIten.fontColor; animation_speed: mainIten.animation_speed
                onClickFrame: mainIten.focusControl()
                onClickXySetting: mainIten.focusControl()
            }
        }

        Flickable {
            id: panelRight
            objectName: "panelRight"
            x: 734
            y: 32
            width: 242
            height: Math.min(contentHeight, 563)
            contentWidth: 242
            contentHeight: panelColumn.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            MouseArea {
                width: panelRight.contentWidth
                height: Math.max(panelRight.contentHeight, panelRight.height)
                onPressed: mainIten.focusControl()
            }

            Column {
                id: panelColumn
                spacing: 5

                DpiSetting {
                    id: dpiSettingMain
                    objectName: "dpiSettingMain"
                    mainLang: mainIten.mainLang; language: mainIten.language; fontFamily: mainIten.fontFamily
                    fontMinSize: mainIten.fontMinSize; fontNormalSize: mainIten.fontNormalSize
                    fontColor: mainIten.fontColor; animation_speed: mainIten.animation_speed; flickArea: panelRight
                    onClickFrame: mainIten.focusControl()
                    onDpiValueChange: dpiSettingMain.writeDpiSet()
                    onDpiSelectChange: dpiSettingMain.writeDpiSet()
                    onClickDpiSetting: mainIten.focusControl()
                }
                LightControl {
                    id: lightControlMain
                    objectName: "lightControlMain"
                    mainLang: mainIten.mainLang; language: mainIten.language; fontFamily: mainIten.fontFamily
                    fontMinSize: mainIten.fontMinSize; fontNormalSize: mainIten.fontNormalSize
                    fontColor: mainIten.fontColor; animation_speed: mainIten.animation_speed; flickArea: panelRight
                    onClickFrame: mainIten.focusControl()
                    onSetLED: function (e, o1, o2) { lightControlMain.writeLED(e, o1, o2) }
                    onClickLightControl: mainIten.focusControl()
                }
                ReportRate {
                    id: reprotRateMain
                    objectName: "reprotRateMain"
                    mainLang: mainIten.mainLang; language: mainIten.language; fontFamily: mainIten.fontFamily
                    fontMinSize: mainIten.fontMinSize; fontNormalSize: mainIten.fontNormalSize
                    fontColor: mainIten.fontColor; animation_speed: mainIten.animation_speed; flickArea: panelRight
                    onClickFrame: mainIten.focusControl()
                    onReportValueChanged: reprotRateMain.writeReportRate()
                    onClickReportRate: mainIten.focusControl()
                }
                MouseRate {
                    id: mouseRateMain
                    objectName: "mouseRateMain"
                    mainLang: mainIten.mainLang; language: mainIten.language; fontFamily: mainIten.fontFamily
                    fontMinSize: mainIten.fontMinSize; fontNormalSize: mainIten.fontNormalSize
                    fontColor: mainIten.fontColor; animation_speed: mainIten.animation_speed; flickArea: panelRight
                    onClickFrame: mainIten.focusControl()
                    onMouseRateChange: function (v) { mouseRateMain.writeMouseRate(v) }
                    onClickMouseRate: mainIten.focusControl()
                }
                DoubleRate {
                    id: doubleRateMain
                    objectName: "doubleRateMain"
                    mainLang: mainIten.mainLang; language: mainIten.language; fontFamily: mainIten.fontFamily
                    fontMinSize: mainIten.fontMinSize; fontNormalSize: mainIten.fontNormalSize
                    fontColor: mainIten.fontColor; animation_speed: mainIten.animation_speed; flickArea: panelRight
                    onClickFrame: mainIten.focusControl()
                    onDoubleRateChange: function (v) { doubleRateMain.writeDoubleRate(v) }
                    onClickDoubleRate: mainIten.focusControl()
                }
                ScrollRate {
                    id: scrollRateMain
                    objectName: "scrollRateMain"
                    mainLang: mainIten.mainLang; language: mainIten.language; fontFamily: mainIten.fontFamily
                    fontMinSize: mainIten.fontMinSize; fontNormalSize: mainIten.fontNormalSize
                    fontColor: mainIten.fontColor; animation_speed: mainIten.animation_speed; flickArea: panelRight
                    onClickFrame: mainIten.focusControl()
                    onLinesChange: function (v) { scrollRateMain.writeLines(v) }
                    onClickScrollRate: mainIten.focusControl()
                    onInputFocusChange: function (f) { mainIten.isScrollRateFocus = f }
                }
            }
        }

        // The scroll track beside the right column; the bar moves inside it.
        ScrollTrack {
            id: scrollTrack
            x: 1000 - 9 - width
            y: 32
        }

        Item {
            x: 1000 - 9 - 8
            y: 32
            width: 8
            height: 563

            PanelScrollBar {
                id: flickableBar
                objectName: "flickableBar"
                flickable: panelRight
            }
        }

        Menu_Down {
            id: downItem
            objectName: "downItem"
            x: 913
            y: 604
            text: mainIten.mainLang[26]
            fontFamily: mainIten.fontFamily
            fontSize: mainIten.fontNormalSize
            fontColor: mainIten.fontColor
            onResetClicked: {
                mainIten.focusControl()
                factorysure.open()
            }
        }

        Menu_Up {
            id: upItem
            x: 935
            y: 5
            onBtnClicked: function (btnIndex) { mainIten.windowButton(btnIndex) }
        }

        ProfileButton {
            id: profileBtn
            objectName: "profileBtn"
            x: 20
            y: parent.height - height - 6
            text: mainIten.mainLang[19]
            fontFamily: mainIten.fontFamily
            fontSize: mainIten.fontNormalSize
            fontColor: mainIten.fontColor
            onClicked: {
                mainIten.focusControl()
                Helpers.openDialog(profileMain, mainMask)
            }
        }

        Mouse {
            id: mouseMain
            objectName: "mouseMain"
            anchors.fill: parent
            mainLang: mainIten.mainLang
            fontFamily: mainIten.fontFamily
            fontMinSize: mainIten.fontMinSize
            fontColor: mainIten.fontColor
            onClickMouse: mainIten.focusControl()
        }

        AskMenu {
            id: askMenu
            objectName: "askMenu"
            x: 790
            y: 24
            rows: [mainIten.makerSite, "update", "verison:" + mainIten.appVersion]
            fontFamily: mainIten.fontFamily
            fontSize: mainIten.fontNormalSize
            fontColor: mainIten.fontColor
            onChosen: function (row) { mainIten.askMenuCmd(row) }
        }
    }

    // Beneath an open dialog: takes every press the dialog does not take, and
    // drags the window like the empty space does.
    Rectangle {
        id: mainMask
        objectName: "mainMask"
        anchors.fill: parent
        color: Theme.overlay
        visible: false

        WindowDragArea {
            anchors.fill: parent
            onPressedHere: mainIten.maskPressed()
        }
    }

    MacroEditor {
        id: macroEditorMain
        objectName: "macroEditorMain"
        keyCodes: _KeyCodeString
        mask: mainMask
        keyMatrix: keyMatrixMain
        captureNote: mainIten.keyCaptureNote
        fontFamily: mainIten.fontFamily
        fontSize: mainIten.fontNormalSize
        fontColor: mainIten.fontColor
        onDeleteMacroSignal: function (macroName) { keyMatrixMain.deleteMacroProc(macroName) }
    }

    GunControl {
        id: gunControlMain
        objectName: "gunControlMain"
        mask: mainMask
        fontFamily: mainIten.fontFamily
        fontSize: mainIten.fontNormalSize
        fontColor: mainIten.fontColor
    }

    Profile {
        id: profileMain
        objectName: "profileMain"
        property bool isProfileChange: false
        mainLang: mainIten.mainLang
        language: mainIten.language
        fontFamily: mainIten.fontFamily
        fontNormalSize: mainIten.fontNormalSize
        fontColor: mainIten.fontColor
        mask: mainMask
        macroEditor: macroEditorMain
        settingsPanels: mainIten.settingsPanels
        onChangeProfile: function (tmpProfileNo) { mainIten.profileSelected(tmpProfileNo) }
        onCloseUI: mainIten.profileClosed()
    }

    KeyMenu {
        id: keyMenuMain
        objectName: "keyMenuMain"
        fontFamily: mainIten.fontFamily
        fontMinSize: mainIten.fontMinSize
        fontColor: mainIten.fontColor
        onMenuCmd: function (menuStr) {
            keyMatrixMain.assignCode(mouseMain.selectKey, menuStr)
            keyMenuMain.closeControl()
            mouseMain.selectKey = -1
        }
        onAssignKeyboardKey: mainIten.showDialog(singleKeyMain)
        onAssignMacro: {
            macroKeyMain.showUI()
            mainIten.showDialog(macroKeyMain)
        }
    }

    SingleKey {
        id: singleKeyMain
        objectName: "singleKeyMain"
        keyCodes: _KeyCodeString
        keyMatrix: keyMatrixMain
        mouseView: mouseMain
        macroKeyLang: macroKeyMain.macroKeyLang
        captureNote: mainIten.keyCaptureNote
        fontFamily: mainIten.fontFamily
        fontMinSize: mainIten.fontMinSize
        fontNormalSize: mainIten.fontNormalSize
        fontColor: mainIten.fontColor
        onCloseSure: mainIten.closeDialog(singleKeyMain)
    }

    MacroKey {
        id: macroKeyMain
        objectName: "macroKeyMain"
        keyMatrix: keyMatrixMain
        mouseView: mouseMain
        macroEditor: macroEditorMain
        fontFamily: mainIten.fontFamily
        fontMinSize: mainIten.fontMinSize
        fontNormalSize: mainIten.fontNormalSize
        fontColor: mainIten.fontColor
        onCloseSure: mainIten.closeDialog(macroKeyMain)
    }

    FactorySure {
        id: factorysure
        objectName: "factorysure"
        mask: mainMask
        title: mainIten.mainLang[26]
        message: mainIten.mainLang[27]
        okText: mainIten.mainLang[28]
        cancelText: mainIten.mainLang[29]
        fontFamily: mainIten.fontFamily
        fontSize: mainIten.fontNormalSize
        fontColor: mainIten.fontColor
        onConfirmed: mainIten.resetCurrentProfile()
    }

    KeyCodeString {
        id: _KeyCodeString
    }

    BusyIndicator {
        id: protectUIItem
        objectName: "protectUIItem"
        anchors.centerIn: parent
        fontFamily: mainIten.fontFamily
        fontSize: mainIten.fontNormalSize
        fontColor: mainIten.fontColor
    }

    Timer {
        id: tmrProtectUI
        interval: 1000
        repeat: false
        onTriggered: mainIten.endProtectUI()
    }
}
