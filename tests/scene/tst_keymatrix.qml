import QtQuick
import QtTest
import "qrc:/modules/qml/Kz3"
import "qrc:/modules/qml/basic"

// The button list against the fake bridge: loading, labels, the left-button
// guard, the written set and the rows.
Item {
    id: testRoot
    width: 400
    height: 400

    KeyCodeString { id: keys }

    Component {
        id: mouseComponent
        Item {
            property int selectKey: -1
            property int keyCount: 6
        }
    }

    Component {
        id: listComponent
        KeyMatrix {
            keyCodes: keys
            property var clicked: []
            property var hovers: []
            onClickKeyMatrix: (index) => clicked.push(index)
            onEnterBtn: (index) => hovers.push("enter " + index)
            onLeaveBtn: (index) => hovers.push("leave " + index)
        }
    }

    TestCase {
        name: "KeyMatrix"
        when: windowShown

        property var list
        property var mouseView

        // Stored codes as the bridge gives them: texts of decimal numbers.
        function stored(codes) {
            var slots = []
            for (var i = 0; i < codes.length; ++i)
                slots.push(codes[i].map(String))
            return slots
        }
        function defaults() {
            return [[1, 0, 0xF0, 0], [1, 0, 0xF1, 0], [1, 0, 0xF2, 0], [1, 0, 0xF4, 0], [1, 0, 0xF3, 0],
                    [7, 0, 1, 0], [7, 0, 2, 0], [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0],
                    [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0], [4, 0, 1, 0], [4, 0, 2, 0]]
        }
        function written(codes) {
            var all = []
            for (var i = 0; i < codes.length; ++i)
                all = all.concat(codes[i])
            return "mouseSetKeyMatrix " + all.join(",")
        }
        function label(row) { return findChild(list, "rowValue" + row).text }
        function lastCall() { return ui_View.calls[ui_View.calls.length - 1] }

        function init() {
            ui_View.keydefines = stored(defaults())
            ui_View.macroKeys = {}
            mouseView = createTemporaryObject(mouseComponent, testRoot)
            list = createTemporaryObject(listComponent, testRoot, { mouseView: mouseView })
            list.init(false)
            ui_View.clear()
        }

        function test_initReadsSixteenSlotsAndLabelsRows() {
            list.init(false)
            var reads = []
            for (var i = 0; i < 16; ++i)
                reads.push("getKeydefine " + i)
            compare(ui_View.calls, reads)
            compare(list.title, "Button Assignment")
            compare(findChild(list, "rowName0").text, "Button 1")
            compare(findChild(list, "rowName5").text, "Button 6")
            compare([label(0), label(1), label(2), label(3), label(4), label(5), label(7)],
                    ["Left Button", "Right Button", "Middle Button", "Forward", "Back", "DPI +", "Deactivated"])
            compare(list.modKeys[14].keyText, "")
            compare(findChild(list, "row5").visible, true)
            compare(findChild(list, "row6").visible, false)
        }

        function test_initTrueSendsAsStoredMacroHeldAsSlot() {
            var codes = defaults()
            codes[3] = [9, 1, 4, 0]
            ui_View.keydefines = stored(codes)
            ui_View.macroKeys = { "3": "Combo" }
            ui_View.macroFiles = { Combo: ["1,A", "0,100", "2,A", "2"] }
            list.init(true)
            // The set, then the button's macro into its slot.
            compare(ui_View.calls.slice(-3), [written(codes), "loadMacroIni Combo", "sendMacroData 0,2,10,4,129,4,0,0 3"])
            compare(list.modKeys[3].keyCode2, 3)
            compare(label(3), "Macro: Combo")
            compare(ui_View.calls.indexOf("getMacroKey 3") >= 0, true)
            ui_View.clear()
            list.refreashUI()
            compare(lastCall(), written(codes))
        }

        // Every button that plays a macro uses its own slot and the macro
        // named under its own index, whatever slot number an older file
        // holds; the whole-set write sends each one its macro.
        function test_initTrueSendsEveryButtonItsOwnMacro() {
            var codes = defaults()
            codes[1] = [9, 0, 2, 0]
            codes[4] = [9, 1, 4, 0]
            codes[11] = [9, 2, 12, 0]
            codes[13] = [9, 0, 14, 0]
            ui_View.keydefines = stored(codes)
            ui_View.macroKeys = { "1": "One", "3": "Other", "4": "Four", "11": "Eleven", "13": "Thirteen" }
            ui_View.macroFiles = { One: ["1,A", "2,A", "1"], Four: ["1,D", "2,D", "4"], Eleven: ["1"],
                                   Thirteen: ["1,C", "2,C", "1"] }
            list.init(true)
            codes[4] = [9, 1, 5, 0]
            var sends = ui_View.calls.filter(function (c) { return c.indexOf("sendMacroData") === 0 })
            compare(ui_View.calls.indexOf(written(codes)) >= 0, true)
            compare(ui_View.calls.indexOf(written(codes)) < ui_View.calls.indexOf(sends[0]), true)
            compare(sends, ["sendMacroData 0,1,1,4,129,4,0,0 1", "sendMacroData 0,4,1,7,129,7,0,0 4",
                            "sendMacroData 0,1 11", "sendMacroData 0,1,1,6,129,6,0,0 13"])
            compare([label(1), label(4)], ["Macro: One", "Macro: Four"])
            compare(list.modKeys[11].macroName, "Eleven")
            ui_View.clear()
            list.init(false)
            compare(ui_View.calls.filter(function (c) { return c.indexOf("send") === 0 || c.indexOf("mouse") === 0 }), [])
        }

        function test_labelRules() {
            compare(list.keyCodetoText(0, 0, 0x04, 0), "Keyboard Key-A")
            compare(list.keyCodetoText(0x0A, 0xF0, 0x20, 0x02), "Fire Key")
            compare(list.keyCodetoText(0x0A, 0xF0, 0x77, 0x09), "Fire Key")
            compare(list.keyCodetoText(0x0A, 0xF0, 0x1E, 0x02), "Fire Key")
            compare(list.keyCodetoText(0, 0xE0, 0x00, 0x11), "")
            compare(list.keyCodetoText(0, 0, 0xE0, 0x11), "New")
            compare(list.keyCodetoText(3, 0, 0xE2, 0), "Mute")
            compare(list.keyCodetoText(4, 0, 1, 0), "")
            list.fireModeName = "Burst"
            compare(list.keyCodetoText(8, 0, 2, 0), "Fn ( Burst ) ")
            list.language = 1
            compare(list.keyCodetoText(3, 0, 0xE2, 0), "静音")
            list.keyMatrixLang = ["宏: ", "按键关闭", "键盘按键-", "按键设置", "按键 ", "火力键", "", "", "", ""]
            compare(list.keyCodetoText(0, 0, 0, 0), "按键关闭")
            compare(list.keyCodetoText(0, 0, 0x05, 0), "键盘按键-B")
        }

        function test_assignWritesWholeSet() {
            list.assignCode(7, "0300e200")
            var codes = defaults()
            codes[7] = [3, 0, 0xE2, 0]
            compare(ui_View.calls, [written(codes)])
            compare(label(7), "Mute")
            list.assignCode(2, "00000000")
            codes[2] = [0, 0, 0, 0]
            compare(lastCall(), written(codes))
            compare(label(2), "Deactivated")
        }

        function test_macroGoesOutPlusOne() {
            list.modifyData(3, 9, 2, 3, 0)
            list.refreashUI()
            var codes = defaults()
            codes[3] = [9, 2, 4, 0]
            compare(lastCall(), written(codes))
            compare(list.modKeys[3].keyCode2, 3)
        }

        function test_lastLeftButtonIsGuarded() {
            list.assignCode(0, "0100f100")
            compare(ui_View.calls, [written(defaults())])
            compare(label(0), "Left Button")
            list.assignCode(5, "0100f000")
            list.assignCode(0, "0100f100")
            var codes = defaults()
            codes[5] = [1, 0, 0xF0, 0]
            codes[0] = [1, 0, 0xF1, 0]
            compare(lastCall(), written(codes))
            list.assignCode(5, "00000000")
            compare(lastCall(), written(codes))
            compare(label(5), "Left Button")
        }

        function test_deleteMacroResetsEveryButtonPlayingIt() {
            var codes = defaults()
            codes[1] = [9, 0, 2, 0]
            codes[4] = [9, 0, 5, 0]
            codes[12] = [9, 0, 13, 0]
            ui_View.keydefines = stored(codes)
            codes[5] = [9, 0, 6, 0]
            ui_View.keydefines = stored(codes)
            ui_View.macroKeys = { "1": "Old", "4": "Old", "5": "Kept", "12": "Old" }
            list.init(false)
            ui_View.clear()
            list.deleteMacroProc("Old")
            var writes = ui_View.calls.filter(function (c) { return c.indexOf("mouseSetKeyMatrix") === 0 })
            compare(writes.length, 3)
            codes[1] = [1, 0, 0xF1, 0]
            codes[4] = [1, 0, 0xF3, 0]
            codes[12] = [0, 0, 0, 0]
            compare(writes[2], written(codes))
            compare([label(1), label(4), label(5)], ["Right Button", "Back", "Macro: Kept"])
        }

        function test_menuPlaceForRows() {
            compare([list.getx(0), list.gety(0)], [249, 131])
            compare(list.gety(5), 236)
            compare(list.gety(7), 278)
            compare(list.gety(8), 299)
        }

        function test_rowClickSelectsAndHoverSignals() {
            var box = findChild(list, "valueBox2")
            mouseMove(box, 10, 5)
            compare(list.hovers, ["enter 2"])
            mouseClick(box, 10, 5)
            compare(mouseView.selectKey, 2)
            compare(list.clicked, [2])
            compare(box.color, Qt.color("#fd4f00"))
            mouseMove(list, 1, 1)
            compare(list.hovers, ["enter 2", "leave 2"])
            compare(box.color, Qt.color("#fd4f00"))
            mouseView.selectKey = -1
            compare(box.color, Qt.color("#7d7d7d"))
        }
    }
}
