import QtQuick
import QtTest
import "qrc:/modules/qml/Kz3"

// The panel frame: title bar signals and the collapse/expand behaviour.
Item {
    id: testRoot
    width: 400
    height: 400

    Component {
        id: panelComponent
        Frame {
            id: panel
            property int bodyClicks: 0
            property var order: []
            title: "Panel"
            bodyHeight: 100
            animation_speed: 100
            onOpenCloseMenu: order.push("openCloseMenu")
            onClickFrame: order.push("clickFrame")
            MouseArea {
                anchors.fill: parent
                onClicked: panel.bodyClicks++
            }
        }
    }

    TestCase {
        name: "Frame"
        when: windowShown

        property var frame

        function init() {
            frame = createTemporaryObject(panelComponent, testRoot)
        }

        function clickTitle() {
            mouseClick(findChild(frame, "titleBar"), 100, 9)
        }

        function test_titleBarEmitsBothSignalsInOrder() {
            compare(frame.height, 118)
            clickTitle()
            compare(frame.order, ["openCloseMenu", "clickFrame"])
        }

        function test_collapseThenExpand() {
            mouseClick(frame, 100, 18 + 50)
            compare(frame.bodyClicks, 1)
            clickTitle()
            tryCompare(frame, "isOpen", false, 2000)
            compare(frame.height, 18)
            compare(findChild(frame, "bodyPlate").y, -100)
            // Collapsed: a click below the title bar does not reach the controls.
            mouseClick(frame, 100, 18 + 50)
            compare(frame.bodyClicks, 1)
            clickTitle()
            tryCompare(frame, "isOpen", true, 2000)
            compare(frame.height, 118)
            compare(findChild(frame, "bodyPlate").y, 0)
            mouseClick(frame, 100, 18 + 50)
            compare(frame.bodyClicks, 2)
        }

        function test_clickDuringAnimationIsIgnored() {
            clickTitle()
            verify(frame.animating)
            clickTitle()
            compare(frame.order.length, 4)
            tryCompare(frame, "isOpen", false, 2000)
            wait(200)
            compare(frame.isOpen, false)
            compare(frame.height, 18)
        }
    }
}
