// The macro manager's action list: the selected macro's presses, releases
// and delays, each with its icon; a click selects an action, a right click
// asks for the action menu at the pointer, a double click on a delay edits
// it in the delay editor over its row. The editor does the work.
import QtQuick
import "../basic"

Rectangle {
    id: panel

    property alias model: actionList.model
    property int selected: -1
    property int editingDelay: -1
    property string fontFamily
    property int fontSize: 12
    property alias list: actionList
    property alias delayEditor: delayEditor

    signal actionClicked(int index)
    // `at` is in the coordinates of `area`.
    signal menuRequested(int index, Item area, point at)
    signal delayDoubleClicked(int index)
    signal delayAccepted()

    width: 116
    height: 280
    color: "#e6e6e6"

    ListView {
        id: actionList
        objectName: "actionList"
        width: parent.width - 15
        height: Math.min((count + 1) * 18, 280)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        delegate: Rectangle {
            objectName: "action" + index
            width: actionList.width
            height: 18
            color: index === panel.selected ? Theme.button : "transparent"

            // Icon: a clock for a delay, a down or an up arrow for a press or a release.
            Text {
                x: 2
                width: 14
                height: 14
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                text: type === 0 ? "\u25f7" : (type === 1 || type === 3) ? "\u2193" : "\u2191"
                color: type === 0 ? "#000000" : Theme.accent
                font.pixelSize: 12
            }

            Text {
                objectName: "actionText"
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                visible: index !== panel.editingDelay
                text: type === 0 ? info + " ms" : info
                font.family: panel.fontFamily
                font.pixelSize: panel.fontSize
                color: "#000000"
            }

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onClicked: function (mouse) {
                    if (mouse.button === Qt.RightButton)
                        panel.menuRequested(index, this, Qt.point(mouse.x, mouse.y))
                    else
                        panel.actionClicked(index)
                }
                onDoubleClicked: function (mouse) {
                    if (mouse.button === Qt.LeftButton && type === 0)
                        panel.delayDoubleClicked(index)
                }
            }
        }
    }

    TextInput {
        id: delayEditor
        objectName: "delayEditor"
        x: 20
        y: panel.editingDelay * 18 - actionList.contentY + 1
        width: actionList.width - 22
        height: 16
        visible: panel.editingDelay >= 0
        validator: IntValidator { bottom: 0; top: 100000 }
        font.family: panel.fontFamily
        font.pixelSize: panel.fontSize
        color: "#000000"
        onAccepted: panel.delayAccepted()
    }

    PanelScrollBar {
        x: parent.width - 15
        width: 15
        flickable: actionList
        trackHeight: parent.height
        radius: 2
        gradient: null
        color: "#f0f0f0"
        border.color: "#303030"
    }
}
