// Key and function names for every page: HID keyboard usages and mouse-button
// codes to names and back, and the names of the button functions (written as
// eight lower-case hexadecimal digits: type, byte 1, byte 2, byte 3) in English
// and Chinese. Instantiated once, invisible, by the root.
import QtQuick

Item {
    id: keyCodes
    visible: false

    // Runs of consecutive keyboard usages: first usage, then the names in order.
    readonly property var keyNameRuns: [
        [0x04, ["A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"]],
        [0x1E, ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0"]],
        [0x28, ["Enter", "Esc", "Back", "Tab", "Space", "- _", "= +", "[ {", "] }",
                "\\ |", "\\ |", "; :", "' \"", "` ~", ", <", ". >", "/ ?", "Caps"]],
        [0x3A, ["F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"]],
        [0x46, ["Prt", "Scr", "Pau", "Ins", "Hom", "PgU", "Del", "End", "PgD",
                "►", "◄", "▼", "▲", "Num"]],
        [0x54, ["KP /", "KP *", "KP -", "KP +", "KP Enter",
                "KP 1", "KP 2", "KP 3", "KP 4", "KP 5", "KP 6", "KP 7", "KP 8", "KP 9",
                "KP 0", "KP .", "Eur 2", "App", "Power", "KP ="]],
        [0x68, ["F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"]],
        [0x85, ["Keypad"]],
        [0x87, ["Int'l 1", "Intl'2", "Int'l 2", "Int'l 4", "Int'l 5"]],
        [0x90, ["Lang 1", "Lang 2"]],
        [0xE0, ["L Ctrl", "L Shift", "L Alt", "L Win", "R Ctrl", "R Shift", "R Alt", "R Win"]]
    ]

    readonly property var mouseNameRows: [
        [0xF0, "MS-L"],
        [0xF1, "MS-R"],
        [0xF2, "MS-M"],
        [0xF3, "MS-B4"],
        [0xF4, "MS-B5"]
    ]

    // Function code, English name, Chinese name (null: no name in that language).
    readonly property var functionNameRows: [
        ["0100f000", "Left Button", "左键"],
        ["0100f100", "Right Button", "右键"],
        ["0100f200", "Middle Button", "中键"],
        ["0100f400", "Forward", "前进"],
        ["0100f300", "Back", "后退"],
        ["0f002e00", "Auto Run", "自动奔跑"],
        ["0f000500", "Fire Mode", "开火模式"],
        ["0af01e02", "Double Click", "双击"],
        ["07000100", "DPI +", "DPI +"],
        ["07000200", "DPI -", "DPI -"],
        ["07000300", "DPI LOOP", "DPI LOOP"],
        ["03008301", "Media Player", "多媒体播放键"],
        ["0300b500", "Next Track", "下一首"],
        ["0300b600", "Previous Track", "上一首"],
        ["0300b700", "Stop", "停止"],
        ["0300cd00", "Play/Pause", "播放/暂停"],
        ["0300e200", "Mute", "静音"],
        ["0300e900", "Volume Up", "音量+"],
        ["0300ea00", "Volume Down", "音量-"],
        ["0000e011", "New", "新建"],
        ["0000e01b", "Cut", "剪切"],
        ["0000e006", "Copy", "复制"],
        ["0000e019", "Paste", "粘贴"],
        ["0000e016", "Save", "保存"],
        ["0000e013", "Print", "打印"],
        ["0000e009", "Find", "查找"],
        ["0000e01c", "Redo", "重复"],
        ["0000e01d", "Undo", "撤销"],
        ["0000e004", "Select All", "全选"],
        ["03009401", "My Computer", "我的电脑"],
        ["03002302", "Web Home", "浏览器-主页"],
        ["03002102", "Search Computer", "搜索"],
        ["00042c1b", "Maximize", "最大化"],
        ["00042c11", "Minimize", "最小化"],
        ["0000e307", "Show Desktop", "显示桌面"],
        ["0000e315", "Run", "运行"],
        ["08000200", "Gun Management", null],
        ["08000101", null, "枪键开关"],
        ["00000000", "Deactivated", "按键关闭"]
    ]

    readonly property var keycode2str: usageTable()
    // Built in usage order, so a name shared by two usages ("\ |") gives the later one.
    readonly property var str2keycode: reversed(keycode2str)
    readonly property var mousecode2str: pairTable(mouseNameRows)
    readonly property var str2mousecode: reversed(mousecode2str)
    readonly property var mouseData2str: functionTable(1)
    readonly property var mouseData2str1: functionTable(2)

    function usageTable() {
        var table = {}
        for (var r = 0; r < keyNameRuns.length; ++r) {
            var names = keyNameRuns[r][1]
            for (var i = 0; i < names.length; ++i)
                table[keyNameRuns[r][0] + i] = names[i]
        }
        return table
    }

    function pairTable(rows) {
        var table = {}
        for (var i = 0; i < rows.length; ++i)
            table[rows[i][0]] = rows[i][1]
        return table
    }

    function functionTable(column) {
        var table = {}
        for (var i = 0; i < functionNameRows.length; ++i) {
            var row = functionNameRows[i]
            if (row[column] !== null)
                table[row[0]] = row[column]
        }
        return table
    }

    // Codes ascending, each name to its code; numeric keys come back as numbers.
    function reversed(table) {
        var codes = Object.keys(table).map(Number).sort(function (a, b) { return a - b })
        var back = {}
        for (var i = 0; i < codes.length; ++i)
            back[table[codes[i]]] = codes[i]
        return back
    }

    function lookup(table, key) {
        return Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined
    }

    function keycodeTostr(keycode) {
        var name = keycode < 0 ? undefined : lookup(keycode2str, keycode)
        return name === undefined ? "" : name
    }

    function strTokeycode(str) {
        return lookup(str2keycode, str)
    }

    function mousecodeTostr(mousecode) {
        return lookup(mousecode2str, mousecode)
    }

    function strTomousecode(str) {
        return lookup(str2mousecode, str)
    }
}
