// A 7 x 5 step arrow beside a number field, pointing up or down; grey, accent
// colour under the pointer.
import QtQuick
import "../basic"

Item {
    id: arrow

    property bool up: true

    signal clicked()

    width: 7
    height: 5

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        rotation: arrow.up ? 0 : 180
        Repeater {
            model: 3
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 1 + 2 * index
                height: 1
                color: area.containsMouse ? Theme.accent : "#b4b4b4"
            }
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: arrow.clicked()
    }
}
