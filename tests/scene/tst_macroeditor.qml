import QtQuick
import QtTest
import "qrc:/modules/qml/basic"
import "qrc:/modules/qml/Kz3"

// The macro manager against the fake macro store: list order, new, rename,
// delete, recording, the context menu, delay edits, the repeat count and the
// cancel-record box, checked through the exact store calls.
Item {
    id: testRoot
    width: 1000
    height: 640

    Rectangle { id: mask; anchors.fill: parent; visible: false }
    KeyCodeString { id: keys }
    QtObject {
        id: keyMatrix
        property int refreshes: 0
        function refreashUI() { refreshes++ }
    }

    MacroEditor {
        id: editor
        keyCodes: keys
        mask: mask
        keyMatrix: keyMatrix
    }

    SignalSpy { id: deleteSpy; target: editor; signalName: "deleteMacroSignal" }

    TestCase {
        name: "MacroEditor"
        when: windowShown

        // A store with the given names (index = position unless told) and files.
        function setStore(names, indexes, files) {
            ui_View.macroNames = names
            var map = {}
            for (var i = 0; i < names.length; ++i)
                map[names[i]] = indexes ? indexes[i] : i
            ui_View.macroIndexes = map
            ui_View.macroFiles = files || {}
            ui_View.macroUse = {}
            editor.init()
            ui_View.clear()
        }

        function init() {
            keyMatrix.refreshes = 0
            deleteSpy.clear()
            editor.macroEditorFocus()
            if (editor.isRecording)
                editor.stopRecord()
            findChild(editor, "delayRecord").checked = false
            findChild(editor, "countRecord").checked = false
            findChild(editor, "countRecordInput").text = "1"
            editor.open()
            setStore([])
        }

        function names() {
            var list = []
            for (var i = 0; i < editor.macroListModel.count; ++i)
                list.push(editor.macroListModel.get(i).macroName + ":" + editor.macroListModel.get(i).no)
            return list
        }

        // A row of one of the lists, once the list has laid it out.
        function row(name) {
            findChild(editor, "macroList").forceLayout()
            findChild(editor, "actionList").forceLayout()
            var item = findChild(editor, name)
            verify(item !== null, name)
            return item
        }

        function clickMacro(i) {
            mouseClick(row("macro" + i))
        }

        function callsStartingWith(prefix) {
            return ui_View.calls.filter(function (c) { return c.indexOf(prefix) === 0 })
        }

        function record(events) {
            mouseClick(findChild(editor, "recordButton"))
            for (var i = 0; i < events.length; ++i) {
                editor.macroRecordCount = events[i][2] || 0
                editor.detectKeyboard(events[i][0], events[i][1])
            }
            mouseClick(findChild(editor, "recordButton"))
        }

        function chooseMenu(action, cmd) {
            mouseClick(row("action" + action), 10, 9, Qt.RightButton)
            verify(findChild(editor, "actionMenu").visible)
            mouseClick(findChild(editor, "menuItem" + cmd))
            verify(!findChild(editor, "actionMenu").visible)
        }

        function lastSave() {
            var saves = callsStartingWith("saveMacroIni")
            return saves[saves.length - 1]
        }

        function test_initOrdersByIndexAndDropsLoaderName() {
            setStore(["b", "a", "c"], [1, 0, 1])
            compare(names(), ["a:0", "b:1", "c:1"])
            compare(editor.selectedMacro, -1)
            setStore(["x", "loadermorvik"])
            compare(names(), ["x:0"])
            compare(findChild(editor, "menuItem4").children[0].text, "Insert Delay")
        }

        function test_newTakesFirstFreeNumber() {
            setStore(["Macro_0", "Macro_2"])
            mouseClick(findChild(editor, "newButton"))
            compare(names(), ["Macro_0:0", "Macro_2:1", "Macro_1:2"])
            compare(editor.selectedMacro, 2)
            compare(ui_View.calls, ["createMacroIni Macro_1 2", "loadMacroIni Macro_1",
                                    "updataNameList 0 Macro_0,Macro_2,Macro_1"])
        }

        function test_renameByDoubleClick() {
            setStore(["a", "b"])
            mouseDoubleClickSequence(row("macro0"))
            var field = findChild(editor, "nameEditor")
            verify(field.visible && field.activeFocus)
            compare(field.selectedText, "a")
            keyClick(Qt.Key_Z)
            keyClick(Qt.Key_Return)
            compare(names(), ["z:0", "b:1"])
            compare(callsStartingWith("modifyMacroName"), ["modifyMacroName a z"])
            compare(callsStartingWith("updataNameList"), ["updataNameList 0 z,b"])
            compare(keyMatrix.refreshes, 1)
        }

        function test_renameRefusesDuplicateAndPathNames() {
            setStore(["a", "b"])
            var bad = ["b", "x/y", "..", ""]
            for (var i = 0; i < bad.length; ++i) {
                editor.editName(0)
                findChild(editor, "nameEditor").text = bad[i]
                editor.macroEditorFocus()
            }
            compare(names(), ["a:0", "b:1"])
            compare(callsStartingWith("modifyMacroName"), [])
        }

        function test_deleteFirstLowersNumbers() {
            setStore(["a", "b", "c"], null, { b: ["1,A", "2,A", "1"] })
            clickMacro(0)
            ui_View.clear()
            mouseClick(findChild(editor, "deleteButton"))
            compare(deleteSpy.count, 1)
            compare(deleteSpy.signalArguments[0][0], "a")
            compare(names(), ["b:0", "c:1"])
            compare(editor.selectedMacro, 0)
            compare(editor.actionTexts(), ["1,A", "2,A"])
            compare(ui_View.calls, ["deleteMacroIni a", "loadMacroIni b", "setMacroIndex b 0",
                                    "setMacroIndex c 1", "changeMacroFileIndex 1", "updataNameList 0 b,c"])
        }

        function test_deleteLastSelectsNewLast() {
            setStore(["a", "b", "c"])
            clickMacro(2)
            mouseClick(findChild(editor, "deleteButton"))
            compare(names(), ["a:0", "b:1"])
            compare(editor.selectedMacro, 1)
            compare(callsStartingWith("changeMacroFileIndex"), ["changeMacroFileIndex 3"])
        }

        function test_deleteWithoutSelectionDoesNothing() {
            setStore(["a"])
            mouseClick(findChild(editor, "deleteButton"))
            compare(names(), ["a:0"])
            compare(ui_View.calls, [])
        }

        function test_recordWithoutDelaysSavesAndSends() {
            setStore(["m"], null, { m: ["1"] })
            ui_View.macroUse = { m: ["m", "2"] }
            clickMacro(0)
            ui_View.clear()
            mouseClick(findChild(editor, "recordButton"))
            verify(editor.isInputting)
            compare(findChild(editor, "recordButton").text, "Stop Record")
            editor.detectKeyboard(true, 0x04)
            editor.detectKeyboard(false, 0x04)
            editor.macroRecordCount = 7
            editor.detectKeyboard(true, 0x05)
            editor.detectKeyboard(false, 0x05)
            mouseClick(findChild(editor, "recordButton"))
            verify(!editor.isInputting)
            compare(ui_View.calls, ["saveMacroIni m 1,A;2,A;1,B;2,B 0,1,1,4,129,4,1,5,129,5,0,0 1",
                                    "isMacroUse m", "loadMacroIni m",
                                    "sendMacroData 0,1,1,4,129,4,1,5,129,5,0,0 2"])
        }

        function test_recordWithDelays() {
            setStore(["m"])
            clickMacro(0)
            findChild(editor, "delayRecord").checked = true
            record([[true, 0x04, 9], [false, 0x04, 5], [true, 0x05, 200]])
            compare(lastSave(), "saveMacroIni m 1,A;0,50;2,A;0,2000;1,B 0,1,5,4,128,4,0,1,0,100,1,5,0,0 1")
        }

        function test_recordWithoutSelectionRecordsNothing() {
            setStore(["m"], null, { m: ["1,A", "2,A", "1"] })
            mouseClick(findChild(editor, "recordButton"))
            verify(editor.isRecording)
            verify(!editor.isInputting)
            compare(editor.actionTexts(), [])
            mouseClick(findChild(editor, "recordButton"))
            compare(callsStartingWith("saveMacroIni"), [])
        }

        function test_recordingStopsAtLengthLimit() {
            setStore(["m"])
            clickMacro(0)
            mouseClick(findChild(editor, "recordButton"))
            for (var i = 0; i < 70; ++i)
                editor.detectKeyboard(i % 2 === 0, 0x04)
            compare(editor.actionTexts().length, 61)
            compare(editor.recordCount(), 126)
            mouseClick(findChild(editor, "recordButton"))
        }

        function test_menuInsertDelayAtTopAndDelete() {
            setStore(["m"], null, { m: ["1,A", "2,A", "1"] })
            clickMacro(0)
            chooseMenu(0, 4)
            compare(lastSave(), "saveMacroIni m 0,50;1,A;2,A 0,1,1,4,129,4,0,0 1")
            compare(editor.selectedAction, 0)
            chooseMenu(1, 0)
            compare(lastSave(), "saveMacroIni m 0,50;2,A 0,1 1")
        }

        function test_menuInsertButtonAfterOrAtEnd() {
            setStore(["m"], null, { m: ["1,A", "2,A", "1"] })
            clickMacro(0)
            chooseMenu(1, 1)
            compare(lastSave().split(" ")[2], "1,A;2,A;3,MS-L;4,MS-L")
            chooseMenu(0, 3)
            compare(lastSave(), "saveMacroIni m 1,A;3,MS-R;4,MS-R;2,A;3,MS-L;4,MS-L "
                    + "0,1,1,4,1,241,129,241,129,4,1,240,129,240,0,0 1")
        }

        function test_insertKeysBeforeSelected() {
            setStore(["m"], null, { m: ["1,A", "2,A", "1"] })
            clickMacro(0)
            chooseMenu(1, 5)
            verify(editor.isInsertting)
            verify(findChild(editor, "insertBox").visible)
            editor.detectInput(true, 0x05)
            editor.detectInput(false, 0xF0)
            compare(findChild(editor, "insertKeyText").text, "B")
            mouseClick(findChild(editor, "insertOkButton"))
            verify(!editor.isInsertting && !findChild(editor, "insertBox").visible)
            compare(lastSave().split(" ")[2], "1,A;1,B;2,B;2,A")
            compare(editor.selectedAction, 3)
        }

        function test_editDelay() {
            setStore(["m"], null, { m: ["1,A", "0,30", "2,A", "1"] })
            clickMacro(0)
            mouseDoubleClickSequence(row("action1"))
            var field = findChild(editor, "delayEditor")
            verify(field.visible && field.activeFocus)
            field.text = "1200"
            keyClick(Qt.Key_Return)
            compare(lastSave(), "saveMacroIni m 1,A;0,1200;2,A 0,1,120,4,129,4,0,0 1")
            compare(row("action1").children[1].text, "1200 ms")
        }

        function test_repeatCountSavedOnFocusLoss() {
            setStore(["m"], null, { m: ["1,A", "2,A", "1"] })
            clickMacro(0)
            var field = findChild(editor, "countRecordInput")
            verify(!field.enabled)
            mouseClick(findChild(editor, "countRecord"))
            verify(field.enabled)
            field.forceActiveFocus()
            field.text = "300"
            mouseClick(editor, 200, 20)
            compare(lastSave(), "saveMacroIni m 1,A;2,A 1,44,1,4,129,4,0,0 300")
            mouseClick(findChild(editor, "countRecord"))
            compare(field.text, "1")
            verify(!field.enabled)
        }

        function test_cancelRecordBox() {
            setStore(["m"], null, { m: ["1,A", "2,A", "1"] })
            clickMacro(0)
            mouseClick(findChild(editor, "recordButton"))
            editor.detectKeyboard(true, 0x05)
            mouseClick(findChild(editor, "cancelButton"))
            var box = findChild(editor, "cancelBox")
            verify(box.visible && editor.visible)
            mouseClick(findChild(editor, "cancelBoxCancel"))
            verify(!box.visible && editor.isRecording && editor.isInputting)
            mouseClick(findChild(editor, "okButton"))
            mouseClick(findChild(editor, "cancelBoxOk"))
            verify(!editor.visible && !mask.visible && !editor.isRecording && !editor.isInputting)
            compare(editor.actionTexts(), ["1,A", "2,A"])
            compare(callsStartingWith("saveMacroIni"), [])
        }

        function test_okClosesWhenNotRecording() {
            verify(editor.visible && mask.visible)
            compare(editor.x, 293)
            mouseClick(findChild(editor, "okButton"))
            verify(!editor.visible && !mask.visible)
        }
    }
}
