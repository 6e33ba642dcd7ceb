import QtQuick
import QtTest
import "qrc:/modules/qml/basic"

// Key names, mouse-button names and function names of the shared key table.
Item {
    id: testRoot

    KeyCodeString { id: keys }

    TestCase {
        name: "KeyCodeString"

        function test_keycodeTostr_data() {
            return [
                { tag: "first usage A", code: 0x04, name: "A" },
                { tag: "Z", code: 0x1D, name: "Z" },
                { tag: "digit 1", code: 0x1E, name: "1" },
                { tag: "digit 0 after 9", code: 0x27, name: "0" },
                { tag: "backspace", code: 0x2A, name: "Back" },
                { tag: "backslash 0x31", code: 0x31, name: "\\ |" },
                { tag: "backslash 0x32", code: 0x32, name: "\\ |" },
                { tag: "apostrophe", code: 0x34, name: "' \"" },
                { tag: "right arrow", code: 0x4F, name: "►" },
                { tag: "up arrow", code: 0x52, name: "▲" },
                { tag: "keypad 0 after 9", code: 0x62, name: "KP 0" },
                { tag: "KP =", code: 0x67, name: "KP =" },
                { tag: "last function key F24", code: 0x73, name: "F24" },
                { tag: "Keypad 0x85", code: 0x85, name: "Keypad" },
                { tag: "Intl'2 0x88", code: 0x88, name: "Intl'2" },
                { tag: "Int'l 2 0x89", code: 0x89, name: "Int'l 2" },
                { tag: "Lang 2", code: 0x91, name: "Lang 2" },
                { tag: "L Ctrl", code: 0xE0, name: "L Ctrl" },
                { tag: "last usage R Win", code: 0xE7, name: "R Win" },
                { tag: "negative", code: -1, name: "" },
                { tag: "zero", code: 0, name: "" },
                { tag: "below first", code: 0x03, name: "" },
                { tag: "after F24", code: 0x74, name: "" },
                { tag: "gap 0x86", code: 0x86, name: "" },
                { tag: "gap 0x8C", code: 0x8C, name: "" },
                { tag: "after R Win", code: 0xE8, name: "" },
                { tag: "mouse code is no key", code: 0xF0, name: "" }
            ]
        }

        function test_keycodeTostr(row) {
            compare(keys.keycodeTostr(row.code), row.name)
        }

        function test_strTokeycode_data() {
            return [
                { tag: "A", name: "A", code: 0x04 },
                { tag: "0", name: "0", code: 0x27 },
                { tag: "shared backslash name", name: "\\ |", code: 0x32 },
                { tag: "Intl'2", name: "Intl'2", code: 0x88 },
                { tag: "Int'l 2", name: "Int'l 2", code: 0x89 },
                { tag: "R Win", name: "R Win", code: 0xE7 },
                { tag: "empty", name: "", code: undefined },
                { tag: "lower case", name: "a", code: undefined },
                { tag: "mouse name", name: "MS-L", code: undefined },
                { tag: "object member name", name: "toString", code: undefined }
            ]
        }

        function test_strTokeycode(row) {
            compare(keys.strTokeycode(row.name), row.code)
        }

        function test_everyNameBackToItsUsage() {
            var codes = Object.keys(keys.keycode2str)
            compare(codes.length, 128)
            for (var i = 0; i < codes.length; ++i) {
                var code = Number(codes[i])
                compare(keys.strTokeycode(keys.keycodeTostr(code)), code === 0x31 ? 0x32 : code,
                        "usage " + code)
            }
            compare(Object.keys(keys.str2keycode).length, 127)
        }

        function test_mouseButtons_data() {
            return [
                { tag: "left", code: 0xF0, name: "MS-L" },
                { tag: "right", code: 0xF1, name: "MS-R" },
                { tag: "middle", code: 0xF2, name: "MS-M" },
                { tag: "back", code: 0xF3, name: "MS-B4" },
                { tag: "forward", code: 0xF4, name: "MS-B5" }
            ]
        }

        function test_mouseButtons(row) {
            compare(keys.mousecodeTostr(row.code), row.name)
            compare(keys.strTomousecode(row.name), row.code)
            compare(keys.mousecode2str[row.code], row.name)
            compare(keys.str2mousecode[row.name], row.code)
        }

        function test_mouseUnknown_data() {
            return [
                { tag: "below 0xF0", code: 0xEF, name: "ms-l" },
                { tag: "after 0xF4", code: 0xF5, name: "MS-B6" },
                { tag: "key usage", code: 0x04, name: "A" }
            ]
        }

        function test_mouseUnknown(row) {
            compare(keys.mousecodeTostr(row.code), undefined)
            compare(keys.strTomousecode(row.name), undefined)
        }

        function test_functionNames_data() {
            return [
                { tag: "left button", code: "0100f000", en: "Left Button", zh: "左键" },
                { tag: "forward", code: "0100f400", en: "Forward", zh: "前进" },
                { tag: "back", code: "0100f300", en: "Back", zh: "后退" },
                { tag: "auto run", code: "0f002e00", en: "Auto Run", zh: "自动奔跑" },
                { tag: "double click", code: "0af01e02", en: "Double Click", zh: "双击" },
                { tag: "DPI loop", code: "07000300", en: "DPI LOOP", zh: "DPI LOOP" },
                { tag: "media player", code: "03008301", en: "Media Player", zh: "多媒体播放键" },
                { tag: "volume down", code: "0300ea00", en: "Volume Down", zh: "音量-" },
                { tag: "select all", code: "0000e004", en: "Select All", zh: "全选" },
                { tag: "web home", code: "03002302", en: "Web Home", zh: "浏览器-主页" },
                { tag: "maximize", code: "00042c1b", en: "Maximize", zh: "最大化" },
                { tag: "run", code: "0000e315", en: "Run", zh: "运行" },
                { tag: "gun management, English only", code: "08000200", en: "Gun Management", zh: undefined },
                { tag: "gun switch, Chinese only", code: "08000101", en: undefined, zh: "枪键开关" },
                { tag: "deactivated", code: "00000000", en: "Deactivated", zh: "按键关闭" },
                { tag: "menu fire key", code: "0af02002", en: undefined, zh: undefined },
                { tag: "slot default type 4", code: "04000100", en: undefined, zh: undefined },
                { tag: "upper-case digits", code: "0100F000", en: undefined, zh: undefined },
                { tag: "short form", code: "100f000", en: undefined, zh: undefined }
            ]
        }

        function test_functionNames(row) {
            compare(keys.mouseData2str[row.code], row.en)
            compare(keys.mouseData2str1[row.code], row.zh)
        }

        function test_functionTablesComplete() {
            var en = Object.keys(keys.mouseData2str)
            var zh = Object.keys(keys.mouseData2str1)
            compare(en.length, 38)
            compare(zh.length, 38)
            var all = en.concat(zh)
            for (var i = 0; i < all.length; ++i)
                verify(/^[0-9a-f]{8}$/.test(all[i]), all[i])
        }

        // Shortcut codes: type 0x00, modifier bits, then two key usages.
        function test_shortcutCodesAreKeyCombinations_data() {
            return [
                { tag: "New", code: "0000e011", first: "L Ctrl", second: "N" },
                { tag: "Cut", code: "0000e01b", first: "L Ctrl", second: "X" },
                { tag: "Copy", code: "0000e006", first: "L Ctrl", second: "C" },
                { tag: "Paste", code: "0000e019", first: "L Ctrl", second: "V" },
                { tag: "Save", code: "0000e016", first: "L Ctrl", second: "S" },
                { tag: "Print", code: "0000e013", first: "L Ctrl", second: "P" },
                { tag: "Find", code: "0000e009", first: "L Ctrl", second: "F" },
                { tag: "Redo", code: "0000e01c", first: "L Ctrl", second: "Y" },
                { tag: "Undo", code: "0000e01d", first: "L Ctrl", second: "Z" },
                { tag: "Select All", code: "0000e004", first: "L Ctrl", second: "A" },
                { tag: "Show Desktop", code: "0000e307", first: "L Win", second: "D" },
                { tag: "Run", code: "0000e315", first: "L Win", second: "R" },
                { tag: "Maximize", code: "00042c1b", first: "Space", second: "X" },
                { tag: "Minimize", code: "00042c11", first: "Space", second: "N" }
            ]
        }

        function test_shortcutCodesAreKeyCombinations(row) {
            compare(keys.mouseData2str[row.code], row.tag)
            compare(keys.keycodeTostr(parseInt(row.code.substr(4, 2), 16)), row.first)
            compare(keys.keycodeTostr(parseInt(row.code.substr(6, 2), 16)), row.second)
        }
    }
}
