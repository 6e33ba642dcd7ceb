import QtQuick
import QtTest
import "qrc:/modules/qml/Kz3"
import "qrc:/modules/qml/basic"

// The single-key dialog with a real button list and key table.
Item {
    id: testRoot
    width: 1000
    height: 640

    KeyCodeString { id: keys }
    Item {
        id: pictureStub
        property int selectKey: -1
        property int keyCount: 6
    }
    KeyMatrix {
        id: buttonList
        keyCodes: keys
        mouseView: pictureStub
    }

    Component {
        id: dialogComponent
        SingleKey {
            keyCodes: keys
            keyMatrix: buttonList
            mouseView: pictureStub
            visible: true
            property int closed: 0
            onCloseSure: closed++
        }
    }

    TestCase {
        name: "SingleKey"
        when: windowShown

        property var dialog

        function init() {
            ui_View.keydefines = [[], [], [], ["1", "0", "244", "0"]]
            buttonList.init(false)
            pictureStub.selectKey = 3
            dialog = createTemporaryObject(dialogComponent, testRoot)
            ui_View.clear()
        }

        function field() { return findChild(dialog, "keyField").text }
        function click(name) { mouseClick(findChild(dialog, name), 5, 5) }
        function writes() {
            return ui_View.calls.filter(function (c) { return c.indexOf("mouseSetKeyMatrix") === 0 })
        }
        function slot3() {
            var s = buttonList.modKeys[3]
            return [s.keyCode0, s.keyCode1, s.keyCode2, s.keyCode3]
        }

        function test_texts() {
            compare(findChild(dialog, "title").text, "Key")
            compare(findChild(dialog, "prompt").text, "Please assign a Key")
            compare(findChild(dialog, "okButton").text, "OK")
            compare(findChild(dialog, "cancelButton").text, "Cancel")
            compare([findChild(dialog, "okButton").x, findChild(dialog, "okButton").y], [282, 266])
        }

        function test_keyEventsShowNames() {
            dialog.detectKeyboard(true, 0x04)
            compare(field(), "A")
            dialog.detectKeyboard(false, 0x3A)
            compare(field(), "F1")
            dialog.detectKeyboard(true, 0xE8)
            compare(field(), "")
        }

        function test_okAssignsKeyToSelectedButton() {
            dialog.detectKeyboard(true, 0x31)
            compare(field(), "\\ |")
            click("okButton")
            compare(dialog.closed, 1)
            compare(slot3(), [0, 0, 0x32, 0])
            compare(writes().length, 1)
            compare(findChild(buttonList, "rowValue3").text, "Keyboard Key-\\ |")
            compare(writes()[0].split(" ")[1].split(",").slice(12, 16), ["0", "0", "50", "0"])
        }

        function test_okWithoutKeyAssignsNothing() {
            click("okButton")
            compare(dialog.closed, 1)
            compare(ui_View.calls, [])
            compare(slot3(), [1, 0, 0xF4, 0])
        }

        function test_cancelAndCloseOnlyClose() {
            dialog.detectKeyboard(true, 0x05)
            click("cancelButton")
            click("closeButton")
            compare(dialog.closed, 2)
            compare(ui_View.calls, [])
            compare(field(), "B")
            // Reopened, the last key is still there and OK assigns it.
            pictureStub.selectKey = 4
            click("okButton")
            var s = buttonList.modKeys[4]
            compare([s.keyCode0, s.keyCode2], [0, 0x05])
        }
    }
}
