// The enable toggle of one resolution stage; its click area reaches 3 px
// beyond the 10 x 9 mark.
import QtQuick
import "../basic"

Item {
    id: toggle
    property bool isSelect: true
    signal clicked()

    width: 10
    height: 9

    Rectangle {
        anchors.fill: parent
        radius: 2
        color: toggle.isSelect ? Theme.accent : "#1a1a1a"
        border.color: toggle.isSelect ? Theme.accent : "#7d7d7d"
    }

    MouseArea {
        anchors.fill: parent
        anchors.margins: -3
        onClicked: toggle.clicked()
    }
}
