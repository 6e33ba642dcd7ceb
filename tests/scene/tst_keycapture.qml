import QtQuick
import QtTest

// The root asks for key capture only while a page takes keys, shows what the
// capture has to tell on the recording pages, and lets the window system take
// window drags over where it wants to.
Item {
    id: top
    width: 1000
    height: 640

    Loader {
        id: loader
        source: "qrc:/modules/qml/main"
    }
    property var root: loader.item

    TestCase {
        name: "KeyCapture"
        when: windowShown && loader.status === Loader.Ready

        function child(name) {
            return findChild(root, name)
        }

        function captureCalls() {
            return ui_View.calls.filter(function (c) { return c.indexOf("setKeyCapture") === 0 })
        }

        function initTestCase() {
            // Shown as after power-on, so that the pages' visibility counts.
            root.visible = true
        }

        function init() {
            ui_View.keyCaptureNote = ""
            ui_View.systemMove = false
            ui_View.clear()
        }

        function cleanup() {
            var editor = child("macroEditorMain")
            editor.isInputting = false
            editor.isInsertting = false
            root.closeDialog(child("singleKeyMain"))
        }

        // Each step changes what takes keys; the capture calls it leads to.
        function test_captureFollowsThePagesTakingKeys_data() {
            return [
                { tag: "single-key dialog", steps: [["singleKeyMain", "visible", true],
                                                    ["singleKeyMain", "visible", false]],
                  calls: ["setKeyCapture true", "setKeyCapture false"] },
                { tag: "macro recording", steps: [["macroEditorMain", "isInputting", true],
                                                  ["macroEditorMain", "isInputting", false]],
                  calls: ["setKeyCapture true", "setKeyCapture false"] },
                { tag: "insert-key box", steps: [["macroEditorMain", "isInsertting", true],
                                                 ["macroEditorMain", "isInsertting", false]],
                  calls: ["setKeyCapture true", "setKeyCapture false"] },
                { tag: "from recording to the insert box: one start, one stop",
                  steps: [["macroEditorMain", "isInputting", true], ["macroEditorMain", "isInsertting", true],
                          ["macroEditorMain", "isInputting", false], ["macroEditorMain", "isInsertting", false]],
                  calls: ["setKeyCapture true", "setKeyCapture false"] },
                { tag: "macro manager open, not recording", steps: [["macroEditorMain", "visible", true],
                                                                    ["macroEditorMain", "visible", false]],
                  calls: [] },
                { tag: "macro-key dialog", steps: [["macroKeyMain", "visible", true],
                                                   ["macroKeyMain", "visible", false]],
                  calls: [] },
            ]
        }

        function test_captureFollowsThePagesTakingKeys(data) {
            verify(!root.needsKeys)
            for (var i = 0; i < data.steps.length; ++i)
                child(data.steps[i][0])[data.steps[i][1]] = data.steps[i][2]
            compare(captureCalls(), data.calls)
            verify(!root.needsKeys)
        }

        function test_singleKeyDialogThroughTheMenu() {
            var single = child("singleKeyMain")
            root.showDialog(single)
            compare(captureCalls(), ["setKeyCapture true"])
            root.detectKeyboard(true, 5)
            compare(single.textValue, "B")
            mouseClick(findChild(single, "closeButton"))
            compare(captureCalls(), ["setKeyCapture true", "setKeyCapture false"])
        }

        function test_recordingPagesShowTheNote_data() {
            return [
                { tag: "single-key dialog", page: "singleKeyMain", property: "visible" },
                { tag: "macro recording", page: "macroEditorMain", property: "isInputting" },
                { tag: "insert-key box", page: "macroEditorMain", property: "isInsertting" },
            ]
        }

        function test_recordingPagesShowTheNote(data) {
            var page = child(data.page)
            page.visible = data.property !== "visible"   // the macro manager is open before it records
            var note = findChild(page, "captureNote")
            verify(!note.visible)
            ui_View.keyCaptureNote = "Keys cannot be recorded"
            page[data.property] = true
            compare(note.text, "Keys cannot be recorded")
            verify(note.visible)
            page[data.property] = false
            // Capture stopped: nothing left to tell.
            compare(note.text, "")
            verify(!note.visible)
            page.visible = false
        }

        function test_dragHandedToTheWindowSystem_data() {
            return [
                { tag: "window system takes it", systemMove: true, offsets: [] },
                { tag: "window follows the offsets", systemMove: false,
                  offsets: ["onXChanged 10", "onYChanged -5"] },
            ]
        }

        function test_dragHandedToTheWindowSystem(data) {
            ui_View.systemMove = data.systemMove
            mousePress(root, 100, 100)
            mouseMove(root, 110, 95)
            mouseRelease(root, 110, 95)
            compare(ui_View.calls.filter(function (c) { return c === "startSystemMove" }), ["startSystemMove"])
            compare(ui_View.calls.filter(function (c) { return c.indexOf("on") === 0 }), data.offsets)
        }
    }
}
