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
    readonly property Item overlay: mask
    readonly property var buttonList: keyMatrix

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

    // A manager that has never been shown, as the root has it after power-on.
    Component {
        id: freshEditor
        MacroEditor { keyCodes: keys; mask: testRoot.overlay; keyMatrix: testRoot.buttonList }
    }

    // What the manager shows is created the first time it is shown; until
    // then its lists, its functions and what it sends work as before.
    TestCase {
        name: "MacroEditorContents"
        when: windowShown

        property var fresh

        function init() {
            ui_View.macroNames = ["m", "n"]
            ui_View.macroIndexes = { m: 0, n: 1 }
            ui_View.macroFiles = { m: ["1"], n: ["1,C", "2,C", "4"] }
            ui_View.macroUse = { m: ["m", "2"] }
            fresh = createTemporaryObject(freshEditor, testRoot)
            fresh.init()
            ui_View.clear()
        }

        function cleanup() {
            mask.visible = false
        }

        function shownParts() {
            return ["dragArea", "macroList", "actionList", "recordButton", "countRecordInput", "okButton",
                    "cancelButton", "actionMenu", "insertBox", "cancelBox"].filter(function (name) {
                return findChild(fresh, name) !== null
            })
        }

        function test_createdOnFirstShowAndKept_data() {
            return [
                { tag: "open()", show: function (e) { e.open() } },
                { tag: "made visible", show: function (e) { e.visible = true } },
            ]
        }
        function test_createdOnFirstShowAndKept(data) {
            compare(fresh.view, null)
            compare(shownParts(), [])
            // The store side is there: the list the macro-key dialog and the
            // profile page read, and the functions the root calls.
            compare(fresh.macroNames(), ["m", "n"])
            fresh.macroEditorFocus()
            fresh.detectInput(true, 0x05)
            compare(fresh.tmpKeyString, "B")
            compare(shownParts(), [])

            data.show(fresh)
            verify(fresh.view !== null)
            compare(shownParts(), ["dragArea", "macroList", "actionList", "recordButton", "countRecordInput",
                                   "okButton", "cancelButton", "actionMenu", "insertBox", "cancelBox"])
            var list = findChild(fresh, "macroList")
            compare(list.count, 2)
            compare(list.model, fresh.macroListModel)
            compare(findChild(fresh, "insertKeyText").text, "B")
            verify(!findChild(fresh, "insertBox").visible && !findChild(fresh, "cancelBox").visible)
            verify(!findChild(fresh, "actionMenu").visible)

            // Hidden and shown again: the same contents, not new ones.
            var view = fresh.view
            fresh.closeOrAsk()
            fresh.open()
            verify(fresh.view === view)
            compare(findChild(fresh, "macroList"), list)
        }

        // The texts reach contents created after the language was set, and
        // follow a later change.
        function test_textsReachLaterContents() {
            var texts = fresh.macroEditorLang.slice()
            texts[4] = "RecA"
            texts[8] = "NewA"
            texts[12] = "DelA"
            fresh.macroEditorLang = texts
            fresh.init()
            fresh.open()
            compare(findChild(fresh, "recordButton").text, "RecA")
            compare(findChild(fresh, "newButton").text, "NewA")
            compare(findChild(fresh, "menuItem0").children[0].text, "DelA")
            texts = texts.slice()
            texts[4] = "RecB"
            texts[9] = "DelB"
            fresh.macroEditorLang = texts
            compare(findChild(fresh, "recordButton").text, "RecB")
            compare(findChild(fresh, "deleteButton").text, "DelB")
        }

        // A macro selected before the first showing shows its repeat count.
        function test_selectionBeforeFirstShowAppears() {
            fresh.selectMacro(1)
            compare(fresh.repeatValue(), 4)
            compare(fresh.actionTexts(), ["1,C", "2,C"])
            fresh.open()
            compare(findChild(fresh, "countRecordInput").text, "4")
            findChild(fresh, "actionList").forceLayout()
            compare(findChild(findChild(fresh, "action1"), "actionText").text, "C")
            compare(fresh.repeatValue(), 4)
        }

        // The same recording, on a manager shown for the first time for it
        // and on one never shown (as the profile page and the reference
        // checks drive it): the same file and the same bytes to button 2.
        function test_recordingSendsTheSameBytes_data() {
            return [{ tag: "first shown now", show: true }, { tag: "never shown", show: false }]
        }
        function test_recordingSendsTheSameBytes(data) {
            if (data.show) {
                fresh.open()
                findChild(fresh, "macroList").forceLayout()
                mouseClick(findChild(fresh, "macro0"))
                ui_View.clear()
                mouseClick(findChild(fresh, "recordButton"))
            } else {
                fresh.selectMacro(0)
                ui_View.clear()
                fresh.startRecord()
            }
            verify(fresh.isInputting)
            fresh.detectKeyboard(true, 0x04)
            fresh.detectKeyboard(false, 0x04)
            ui_View.clock += 70
            fresh.detectKeyboard(true, 0x05)
            fresh.detectKeyboard(false, 0x05)
            if (data.show)
                mouseClick(findChild(fresh, "recordButton"))
            else
                fresh.stopRecord()
            verify(!fresh.isInputting)
            compare(ui_View.calls, ["saveMacroIni m 1,A;2,A;1,B;2,B 0,1,1,4,129,4,1,5,129,5,0,0 1",
                                    "isMacroUse m", "loadMacroIni m",
                                    "sendMacroData 0,1,1,4,129,4,1,5,129,5,0,0 2"])
            compare(fresh.view === null, !data.show)
        }

        // Edited on contents created late: a delay from the menu and a repeat
        // count typed into the field are saved and sent at once.
        function test_editsAfterFirstShowAreSent() {
            ui_View.macroFiles = { m: ["1,A", "2,A", "1"], n: ["1"] }
            fresh.open()
            findChild(fresh, "macroList").forceLayout()
            mouseClick(findChild(fresh, "macro0"))
            findChild(fresh, "actionList").forceLayout()
            mouseClick(findChild(fresh, "action1"), 10, 9, Qt.RightButton)
            verify(findChild(fresh, "actionMenu").visible)
            ui_View.clear()
            mouseClick(findChild(fresh, "menuItem4"))
            compare(ui_View.calls, ["saveMacroIni m 1,A;0,50;2,A 0,1,5,4,129,4,0,0 1",
                                    "isMacroUse m", "loadMacroIni m", "sendMacroData 0,1,5,4,129,4,0,0 2"])
            mouseClick(findChild(fresh, "countRecord"))
            var field = findChild(fresh, "countRecordInput")
            mouseClick(field)
            keyClick(Qt.Key_End)
            keyClick(Qt.Key_Backspace)
            keyClick(Qt.Key_3)
            ui_View.clear()
            fresh.macroEditorFocus()
            compare(ui_View.calls, ["saveMacroIni m 1,A;0,50;2,A 0,3,5,4,129,4,0,0 3",
                                    "isMacroUse m", "loadMacroIni m", "sendMacroData 0,3,5,4,129,4,0,0 2"])
        }
    }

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
            editor.open()
            editor.macroEditorFocus()
            if (editor.isRecording)
                editor.stopRecord()
            findChild(editor, "delayRecord").checked = false
            findChild(editor, "countRecord").checked = false
            findChild(editor, "countRecordInput").text = "1"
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

        // Each event: down, usage, and the milliseconds on the bridge's clock
        // since the previous event.
        function record(events) {
            mouseClick(findChild(editor, "recordButton"))
            for (var i = 0; i < events.length; ++i) {
                ui_View.clock += events[i][2] || 0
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

        // A name the store cannot use (too long for a file name) is refused
        // like a duplicate: the list, the name list and the buttons stay.
        function test_renameRefusedByStoreKeepsOldName() {
            setStore(["a", "b"])
            ui_View.refusedNames = ["x".repeat(252)]
            editor.editName(1)
            findChild(editor, "nameEditor").text = "x".repeat(252)
            editor.macroEditorFocus()
            ui_View.refusedNames = []
            compare(names(), ["a:0", "b:1"])
            compare(ui_View.calls, ["modifyMacroName b " + "x".repeat(252)])
            compare(keyMatrix.refreshes, 0)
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
            // Buttons name their macros: no list position is handed on.
            compare(ui_View.calls, ["deleteMacroIni a", "loadMacroIni b", "setMacroIndex b 0",
                                    "setMacroIndex c 1", "updataNameList 0 b,c"])
        }

        function test_deleteLastSelectsNewLast() {
            setStore(["a", "b", "c"])
            clickMacro(2)
            mouseClick(findChild(editor, "deleteButton"))
            compare(names(), ["a:0", "b:1"])
            compare(editor.selectedMacro, 1)
            compare(callsStartingWith("deleteMacroIni"), ["deleteMacroIni c"])
            compare(callsStartingWith("changeMacroFileIndex"), [])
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
            ui_View.clock += 70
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
            record([[true, 0x04, 90], [false, 0x04, 50], [true, 0x05, 2000]])
            compare(lastSave(), "saveMacroIni m 1,A;0,50;2,A;0,2000;1,B 0,1,5,4,128,4,0,1,0,100,1,5,0,0 1")
        }

        // Gaps of real time, whatever the timers did meanwhile, to the nearest
        // 10 ms unit.
        function test_recordedDelaysFollowTheClock_data() {
            return [
                { tag: "whole units", gaps: [1000, 30], delays: ["1000", "30"] },
                { tag: "rounded to the nearest unit", gaps: [1004, 1005, 14], delays: ["1000", "1010", "10"] },
                { tag: "no time at all", gaps: [0], delays: ["0"] },
                { tag: "a clock going back counts as no time", gaps: [-50], delays: ["0"] },
                { tag: "beyond what the mouse plays", gaps: [7000000], delays: ["6553500"] },
            ]
        }
        function test_recordedDelaysFollowTheClock(data) {
            setStore(["m"])
            clickMacro(0)
            findChild(editor, "delayRecord").checked = true
            ui_View.clock = 123456.5
            var events = [[true, 0x04, 777]]
            for (var i = 0; i < data.gaps.length; ++i)
                events.push([i % 2 === 1, 0x04, data.gaps[i]])
            record(events)
            var delays = editor.actionTexts().filter(function (t) { return t.charAt(0) === "0" })
            compare(delays, data.delays.map(function (d) { return "0," + d }))
        }

        // A stored delay longer than the mouse plays shows, and is sent, as
        // the longest it plays: 65535 steps of 100 ms, never wrapped.
        function test_longDelayClampedNotWrapped() {
            setStore(["m"], null, { m: ["1,A", "0,7000000", "2,A", "1"] })
            clickMacro(0)
            compare(findChild(row("action1"), "actionText").text, "6553500 ms")
            editor.autoSave()
            compare(lastSave(), "saveMacroIni m 1,A;0,6553500;2,A 0,1,0,4,0,3,255,255,129,4,0,0 1")
            var list = [{ type: 1, info: "A" }, { type: 0, info: "100000" }, { type: 0, info: "100000" }]
            for (var i = 0; i < 70; ++i)
                list.push({ type: 0, info: "100000" })
            list.push({ type: 2, info: "A" })
            // 72 entries of 100 s: 7,200 s in all.
            compare(editor.deCode(list), [0, 1, 0, 4, 0, 3, 255, 255, 129, 4, 0, 0])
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

        // Sending another macro (an assignment) leaves the repeat count of the
        // macro on screen, which the next save keeps.
        function test_sendMacroKeepsShownRepeatCount() {
            setStore(["m", "other"], null, { m: ["1,A", "2,A", "3"], other: ["1,B", "2,B", "1"] })
            clickMacro(0)
            var field = findChild(editor, "countRecordInput")
            compare(field.text, "3")
            ui_View.clear()
            editor.sendMacro(4, "other")
            compare(ui_View.calls, ["loadMacroIni other", "sendMacroData 0,1,1,5,129,5,0,0 4"])
            compare(field.text, "3")
            editor.autoSave()
            compare(lastSave(), "saveMacroIni m 1,A;2,A 0,3,1,4,129,4,0,0 3")
        }

        // OK and Cancel stand inside the manager, so the insert-key box's
        // mask covers both: Cancel cannot hide the manager under the box.
        function test_insertMaskCoversOkAndCancel() {
            setStore(["m"], null, { m: ["1,A", "2,A", "1"] })
            clickMacro(0)
            var ok = findChild(editor, "okButton")
            var cancel = findChild(editor, "cancelButton")
            compare([ok.x, ok.y, ok.width, ok.height], [editor.width - 64 - 54, editor.height - 34, 54, 28])
            compare(cancel.x, ok.x + 58)
            verify(cancel.x + cancel.width <= editor.width)
            chooseMenu(0, 5)
            var box = findChild(editor, "insertBox")
            verify(box.visible && editor.isInsertting)
            var p = cancel.mapToItem(testRoot, cancel.width / 2, cancel.height / 2)
            mouseClick(testRoot, p.x, p.y)
            verify(editor.visible && box.visible && editor.isInsertting)
            mouseClick(findChild(editor, "insertOkButton"))
            verify(!box.visible)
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
