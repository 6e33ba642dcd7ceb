import QtQuick
import QtTest
import "qrc:/modules/qml/basic"
import "qrc:/modules/qml/Kz3"

// The macro-key dialog with a real macro manager over the fake macro store;
// the button list records what the dialog asks of it.
Item {
    id: testRoot
    width: 1000
    height: 640

    KeyCodeString { id: keys }
    Item { id: pictureStub; property int selectKey: 3 }
    Item {
        id: buttonList
        property var calls: []
        // Whether modifyData takes the change (false: the last left button).
        property bool takes: true
        property var modKeys: [{ keyCode0: 1 }, { keyCode0: 1 }, { keyCode0: 1 }, { keyCode0: 1 }]
        function modifyData(index, tmp0, tmp1, tmp2, tmp3) {
            calls.push(["modifyData", index, tmp0, tmp1, tmp2, tmp3].join(" "))
            if (takes)
                modKeys[index] = { keyCode0: tmp0 }
        }
        function refreashUI() { calls.push("refreashUI") }
    }
    MacroEditor { id: editor; keyCodes: keys }
    MacroKey {
        id: dialog
        keyMatrix: buttonList
        mouseView: pictureStub
        macroEditor: editor
    }
    SignalSpy { id: closeSpy; target: dialog; signalName: "closeSure" }

    TestCase {
        name: "MacroKey"
        when: windowShown

        function init() {
            ui_View.macroNames = ["full", "empty"]
            ui_View.macroIndexes = { full: 0, empty: 1 }
            ui_View.macroFiles = { full: ["1,A", "2,A", "4"], empty: ["1"] }
            ui_View.macroUse = {}
            editor.init()
            dialog.selectedMacro = -1
            dialog.macroType = 0
            dialog.showUI()
            buttonList.calls = []
            buttonList.takes = true
            buttonList.modKeys = [{ keyCode0: 1 }, { keyCode0: 1 }, { keyCode0: 1 }, { keyCode0: 1 }]
            closeSpy.clear()
            ui_View.clear()
        }

        function choose(i) {
            mouseClick(findChild(dialog, "macroField"))
            verify(dialog.isOpen)
            findChild(dialog, "dropList").forceLayout()
            mouseClick(findChild(dialog, "dropItem" + i))
            verify(!dialog.isOpen)
        }

        function test_chooseAndAssign() {
            choose(0)
            compare(findChild(dialog, "macroFieldText").text, "full")
            verify(!findChild(dialog, "nullMacroNote").visible)
            mouseClick(findChild(dialog, "mode2"))
            compare(dialog.macroType, 2)
            ui_View.clear()
            mouseClick(findChild(dialog, "okButton"))
            compare(ui_View.calls, ["setMacroKey 3 full", "loadMacroIni full", "sendMacroData 0,4,1,4,129,4,0,0 3"])
            compare(buttonList.calls, ["modifyData 3 9 2 3 0", "refreashUI"])
            compare(closeSpy.count, 1)
        }

        // The assignment does not touch the repeat count the manager shows.
        function test_assignKeepsEditorsRepeatCount() {
            ui_View.macroFiles = { full: ["1,A", "2,A", "4"], empty: ["1,B", "2,B", "3"] }
            editor.open()
            editor.selectMacro(1)
            compare(findChild(editor, "countRecordInput").text, "3")
            editor.closeOrAsk()
            choose(0)
            mouseClick(findChild(dialog, "okButton"))
            compare(findChild(editor, "countRecordInput").text, "3")
            compare(editor.repeatValue(), 3)
        }

        // The button list refused the change (its last left button): no macro
        // goes to a slot the button does not play.
        function test_refusedAssignmentSendsNothing() {
            buttonList.takes = false
            choose(0)
            ui_View.clear()
            mouseClick(findChild(dialog, "okButton"))
            compare(ui_View.calls, ["setMacroKey 3 full"])
            compare(buttonList.calls, ["modifyData 3 9 0 3 0", "refreashUI"])
            compare(closeSpy.count, 1)
        }

        function test_emptyMacroRefused() {
            choose(1)
            verify(findChild(dialog, "nullMacroNote").visible)
            compare(findChild(dialog, "nullMacroNote").text, "Null Macro")
            mouseClick(findChild(dialog, "okButton"))
            compare(ui_View.calls, ["loadMacroIni empty"])
            compare(closeSpy.count, 0)
        }

        function test_reopenKeepsSelectionAndMode() {
            choose(0)
            mouseClick(findChild(dialog, "mode1"))
            mouseClick(findChild(dialog, "cancelButton"))
            compare(closeSpy.count, 1)
            dialog.showUI()
            compare(findChild(dialog, "macroFieldText").text, "")
            ui_View.clear()
            mouseClick(findChild(dialog, "okButton"))
            compare(ui_View.calls[0], "setMacroKey 3 full")
            compare(buttonList.calls[0], "modifyData 3 9 1 3 0")
        }

        function test_nothingChosenOnlyCloses() {
            mouseClick(findChild(dialog, "okButton"))
            mouseClick(findChild(dialog, "closeButton"))
            compare(closeSpy.count, 2)
            compare(ui_View.calls, [])
            compare(buttonList.calls, [])
        }

        function test_focusClosesList() {
            mouseClick(findChild(dialog, "macroField"))
            verify(findChild(dialog, "macroDropDown").visible)
            dialog.macroKeyFocus()
            verify(!findChild(dialog, "macroDropDown").visible)
        }
    }
}
