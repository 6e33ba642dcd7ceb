// The function menu beside a row of the button list. Each entry is
// [entry index, text index, function code]; an entry with a code emits
// menuCmd(code), the four openers show their sub-menu while hovered, and the
// two dialog entries close the menu and ask the root for their dialog.
import QtQuick
import "../basic"

Rectangle {
    id: keyMenu

    property var keyMenuLang: [
        "Left Button", "Right Button", "Middle Button", "Auto Run", "Fire Mode", "Fire key",
        "DPI Setting +", "Multimedia Commands +", "Basic Commands +", "Additional Commands +",
        "Assign Keyboard Key", "Macro", "Gun Management", "Deactivated",
        "DPI +", "DPI -", "DPI LOOP",
        "Media Player", "Next Track", "Previous Track", "Stop", "Play/Pause", "Mute", "Volume Up", "Volume Down",
        "New", "Cut", "Copy", "Paste", "Save", "Print", "Find", "Redo", "Undo", "Select All",
        "My Computer", "Web Home", "Search Computer", "Maximize", "Minimize", "Show DeskTop", "RUN",
        "Forward", "Back", ""]
    // The shown texts, taken from keyMenuLang by init().
    property var texts: keyMenuLang
    property string fontFamily
    property int fontMinSize: 10
    property color fontColor: "#ffffff"
    // The open sub-menu (index into subMenus), -1 for none.
    property int openSub: -1

    readonly property int entryAssignKey: 10
    readonly property int entryMacro: 11
    readonly property int entryGun: 12
    readonly property var mainEntries: [
        [0, 0, "0100f000"], [1, 1, "0100f100"], [2, 2, "0100f200"], [14, 42, "0100f400"],
        [15, 43, "0100f300"], [8, 8, ""], [7, 7, ""], [9, 9, ""], [6, 6, ""], [5, 5, "0af02002"],
        [10, 10, ""], [11, 11, ""], [12, 12, ""], [13, 13, "00000000"]]
    readonly property var subMenus: [
        { opener: 6, y: 171, height: 65, entries: [
            [100, 14, "07000100"], [101, 15, "07000200"], [102, 16, "07000300"]] },
        { opener: 7, y: 129, height: 170, entries: [
            [200, 17, "03008301"], [201, 18, "0300b500"], [202, 19, "0300b600"], [203, 20, "0300b700"],
            [204, 21, "0300cd00"], [205, 22, "0300e200"], [206, 23, "0300e900"], [207, 24, "0300ea00"]] },
        { opener: 8, y: 108, height: 212, entries: [
            [300, 25, "0000e011"], [301, 26, "0000e01b"], [302, 27, "0000e006"], [303, 28, "0000e019"],
            [304, 29, "0000e016"], [305, 30, "0000e013"], [306, 31, "0000e009"], [307, 32, "0000e01c"],
            [308, 33, "0000e01d"], [309, 34, "0000e004"]] },
        { opener: 9, y: 150, height: 150, entries: [
            [400, 35, "03009401"], [401, 36, "03002302"], [402, 37, "03002102"], [403, 38, "00042c1b"],
            [404, 39, "00042c11"], [405, 40, "0000e307"], [406, 41, "0000e315"]] }
    ]
    // Hovering these closes an open sub-menu.
    readonly property var subClosers: [15, 5]

    signal menuCmd(string menuStr)
    signal assignKeyboardKey()
    signal assignMacro()

    width: 136
    height: 275
    color: "#171717"
    border.width: 1
    border.color: "#5e5e5e"
    visible: false

    function init() {
        texts = keyMenuLang.slice()
    }

    function showControl() {
        openSub = -1
        visible = true
    }

    function closeControl() {
        openSub = -1
        visible = false
    }

    function allEntries() {
        var entries = mainEntries
        for (var s = 0; s < subMenus.length; ++s)
            entries = entries.concat(subMenus[s].entries)
        return entries
    }

    function codeOf(index) {
        var entries = allEntries()
        for (var i = 0; i < entries.length; ++i) {
            if (entries[i][0] === index)
                return entries[i][2]
        }
        return ""
    }

    function subMenuOf(index) {
        for (var s = 0; s < subMenus.length; ++s) {
            if (subMenus[s].opener === index)
                return s
        }
        return -1
    }

    function hoverEntry(index) {
        var sub = subMenuOf(index)
        if (sub >= 0)
            openSub = sub
        else if (subClosers.indexOf(index) >= 0)
            openSub = -1
    }

    function menuCmdProc(index) {
        var code = codeOf(index)
        if (code !== "") {
            menuCmd(code)
        } else if (index === entryAssignKey) {
            closeControl()
            assignKeyboardKey()
        } else if (index === entryMacro) {
            closeControl()
            assignMacro()
        }
    }

    // Clicks on the menu never reach what lies below.
    MouseArea {
        anchors.fill: parent
    }

    component MenuEntry: Rectangle {
        id: menuEntry
        property var entry
        objectName: "entry" + entry[0]
        width: 130
        height: 17
        color: entryArea.containsMouse ? Theme.accent : "#7d7d7d"
        border.width: 1
        border.color: "#4e3434"
        // Long texts ("Multimedia Commands +") shrink to the entry's width.
        Text {
            objectName: "entryText"
            x: 5
            width: menuEntry.width - 2 * x
            anchors.verticalCenter: parent.verticalCenter
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 7
            elide: Text.ElideRight
            text: keyMenu.texts[menuEntry.entry[1]] || ""
            font.family: keyMenu.fontFamily
            font.pixelSize: keyMenu.fontMinSize
            color: keyMenu.fontColor
        }
        MouseArea {
            id: entryArea
            anchors.fill: parent
            hoverEnabled: true
            onEntered: keyMenu.hoverEntry(menuEntry.entry[0])
            onClicked: keyMenu.menuCmdProc(menuEntry.entry[0])
        }
    }

    component EntryColumn: Column {
        property var entries
        x: 3
        y: 3
        spacing: 4
        Repeater {
            model: parent.entries
            MenuEntry {
                entry: modelData
                visible: modelData[0] !== keyMenu.entryGun
            }
        }
    }

    EntryColumn {
        entries: keyMenu.mainEntries
    }

    Repeater {
        model: keyMenu.subMenus
        Rectangle {
            objectName: "subMenu" + modelData.opener
            x: 134
            y: modelData.y
            width: 136
            height: modelData.height
            color: keyMenu.color
            border.width: 1
            border.color: keyMenu.border.color
            visible: keyMenu.openSub === index
            MouseArea {
                anchors.fill: parent
            }
            // A sub-menu's entries are made when it first opens: most people
            // never open most of them, and they are most of the menu.
            onVisibleChanged: if (visible) subEntries.active = true
            Loader {
                id: subEntries
                active: false
                sourceComponent: EntryColumn {
                    entries: modelData.entries
                }
            }
        }
    }
}
