import QtQuick
import QtTest
import "qrc:/modules/qml/Kz3"

// The function menu: entries, texts, codes, sub-menus and the dialog entries.
Item {
    id: testRoot
    width: 600
    height: 500

    Component {
        id: menuComponent
        KeyMenu {
            property var commands: []
            property var dialogs: []
            onMenuCmd: (menuStr) => commands.push(menuStr)
            onAssignKeyboardKey: dialogs.push("key")
            onAssignMacro: dialogs.push("macro")
        }
    }

    TestCase {
        name: "KeyMenu"
        when: windowShown

        property var menu

        function init() {
            menu = createTemporaryObject(menuComponent, testRoot)
            menu.init()
            menu.showControl()
        }

        function entry(index) { return findChild(menu, "entry" + index) }
        function sub(opener) { return findChild(menu, "subMenu" + opener) }
        function entryText(index) { return entry(index).children[0].text }
        function openSubs() {
            return [6, 7, 8, 9].filter(function (o) { return sub(o).visible })
        }

        function test_entries_data() {
            return [
                { tag: "left", opener: -1, index: 0, text: "Left Button", code: "0100f000" },
                { tag: "right", opener: -1, index: 1, text: "Right Button", code: "0100f100" },
                { tag: "middle", opener: -1, index: 2, text: "Middle Button", code: "0100f200" },
                { tag: "forward", opener: -1, index: 14, text: "Forward", code: "0100f400" },
                { tag: "back", opener: -1, index: 15, text: "Back", code: "0100f300" },
                { tag: "fire", opener: -1, index: 5, text: "Fire key", code: "0af02002" },
                { tag: "off", opener: -1, index: 13, text: "Deactivated", code: "00000000" },
                { tag: "dpi up", opener: 6, index: 100, text: "DPI +", code: "07000100" },
                { tag: "dpi loop", opener: 6, index: 102, text: "DPI LOOP", code: "07000300" },
                { tag: "player", opener: 7, index: 200, text: "Media Player", code: "03008301" },
                { tag: "play", opener: 7, index: 204, text: "Play/Pause", code: "0300cd00" },
                { tag: "volume down", opener: 7, index: 207, text: "Volume Down", code: "0300ea00" },
                { tag: "new", opener: 8, index: 300, text: "New", code: "0000e011" },
                { tag: "redo", opener: 8, index: 307, text: "Redo", code: "0000e01c" },
                { tag: "select all", opener: 8, index: 309, text: "Select All", code: "0000e004" },
                { tag: "computer", opener: 9, index: 400, text: "My Computer", code: "03009401" },
                { tag: "maximize", opener: 9, index: 403, text: "Maximize", code: "00042c1b" },
                { tag: "desktop", opener: 9, index: 405, text: "Show DeskTop", code: "0000e307" },
                { tag: "run", opener: 9, index: 406, text: "RUN", code: "0000e315" }
            ]
        }

        function test_entries(data) {
            if (data.opener >= 0) {
                mouseMove(entry(data.opener), 20, 8)
                compare(openSubs(), [data.opener])
            }
            compare(entryText(data.index), data.text)
            mouseClick(entry(data.index), 20, 8)
            compare(menu.commands, [data.code])
            compare(menu.dialogs, [])
        }

        function test_mainColumnOrderAndHiddenGunEntry() {
            var order = [0, 1, 2, 14, 15, 8, 7, 9, 6, 5, 10, 11, 13]
            for (var i = 0; i < order.length; ++i)
                compare(entry(order[i]).mapToItem(menu, 0, 0).y, 3 + 21 * i)
            compare(entry(12).visible, false)
            compare(sub(6).y, 171)
            compare([sub(7).y, sub(7).height, sub(8).y, sub(9).y], [129, 170, 108, 150])
        }

        function test_subMenuHoverRules() {
            mouseMove(entry(8), 20, 8)
            compare(openSubs(), [8])
            mouseMove(entry(7), 20, 8)
            compare(openSubs(), [7])
            mouseMove(entry(0), 20, 8)
            compare(openSubs(), [7])
            mouseMove(entry(5), 20, 8)
            compare(openSubs(), [])
            mouseMove(entry(6), 20, 8)
            mouseMove(entry(15), 20, 8)
            compare(openSubs(), [])
            mouseMove(entry(9), 20, 8)
            mouseClick(entry(9), 20, 8)
            compare(menu.commands, [])
            menu.showControl()
            compare(openSubs(), [])
        }

        function test_dialogEntriesCloseTheMenu() {
            mouseClick(entry(10), 20, 8)
            compare(menu.dialogs, ["key"])
            compare(menu.visible, false)
            menu.showControl()
            mouseClick(entry(11), 20, 8)
            compare(menu.dialogs, ["key", "macro"])
            compare(menu.visible, false)
            compare(menu.commands, [])
        }

        function test_initTakesTexts() {
            var lang = menu.keyMenuLang.slice()
            lang[0] = "左键"
            lang[41] = "运行"
            menu.keyMenuLang = lang
            menu.init()
            compare(entryText(0), "左键")
            // A sub-menu's entries exist once it has opened.
            mouseMove(entry(9), 20, 8)
            compare(entryText(406), "运行")
        }
    }
}
