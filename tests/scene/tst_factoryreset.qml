import QtQuick
import QtTest
import "qrc:/modules/qml/basic"

// The reset button row and the factory-reset confirmation, wired as the root
// wires them: the button opens the box over the overlay, OK resets the profile.
Item {
    id: testRoot
    width: 1000
    height: 640

    property int profileNo: 2
    property int focusCalls: 0

    Rectangle {
        id: mask
        anchors.fill: parent
        color: "#90000000"
        visible: false
    }

    Menu_Down {
        id: downItem
        x: 913
        y: 604
        text: "Reset"
        onResetClicked: {
            testRoot.focusCalls++
            sure.open()
        }
    }

    FactorySure {
        id: sure
        mask: mask
        title: "Reset"
        message: "Reset Factroy Setting"
        okText: "OK"
        cancelText: "Cancel"
        onConfirmed: ui_View.resetProfile(testRoot.profileNo)
    }

    SignalSpy { id: cancelSpy; target: sure; signalName: "cancelled" }

    TestCase {
        name: "FactoryReset"
        when: windowShown

        function init() {
            sure.visible = false
            mask.visible = false
            sure.x = (1000 - 427) / 2
            sure.y = (640 - 102) / 2
            testRoot.focusCalls = 0
            cancelSpy.clear()
            ui_View.clear()
        }

        function openByButton() {
            mouseClick(findChild(downItem, "resetButton"))
            verify(sure.visible && mask.visible)
        }

        function test_buttonOpensBoxOverOverlay() {
            compare(findChild(downItem, "resetText").text, "Reset")
            openByButton()
            compare(testRoot.focusCalls, 1)
            compare(sure.x, 286.5)
            compare(findChild(sure, "messageText").text, "Reset Factroy Setting")
            compare(ui_View.calls, [])
        }

        function test_okResetsOnceAndCloses() {
            openByButton()
            mouseClick(findChild(sure, "okButton"))
            verify(!sure.visible && !mask.visible)
            compare(ui_View.calls, ["resetProfile 2"])
            compare(cancelSpy.count, 0)
        }

        function test_cancelOnlyCloses() {
            openByButton()
            mouseClick(findChild(sure, "cancelButton"))
            verify(!sure.visible && !mask.visible)
            compare(cancelSpy.count, 1)
            compare(ui_View.calls, [])
        }

        function test_dragStaysInsideWindow() {
            openByButton()
            var area = findChild(sure, "dragArea")
            mousePress(area, 100, 10)
            mouseMove(area, 150, 40)
            compare([sure.x, sure.y], [336.5, 299])
            mouseMove(area, 2000, 2000)
            compare([sure.x, sure.y], [1000 - 427, 640 - 102])
            mouseMove(area, -2000, -2000)
            compare([sure.x, sure.y], [0, 0])
            mouseRelease(area, 100, 10)
            verify(sure.visible)
        }

        function test_reopensCentredAfterADrag() {
            openByButton()
            var area = findChild(sure, "dragArea")
            mouseDrag(area, 100, 10, -300, -200)
            compare([sure.x, sure.y], [0, 0])
            mouseClick(findChild(sure, "cancelButton"))
            openByButton()
            compare([sure.x, sure.y], [(1000 - 427) / 2, (640 - 102) / 2])
        }
    }
}
