// A 12 x 12 radio mark with its text 6 px to the right; the text is part of
// the click area.
import QtQuick
import "../basic"

Item {
    id: radio

    property bool checked: false
    property string text
    property string fontFamily
    property int fontSize: 12
    property color fontColor: "#ffffff"

    signal clicked()

    width: label.x + label.implicitWidth
    height: 12

    Rectangle {
        width: 12
        height: 12
        radius: 6
        color: "#1a1a1a"
        border.color: radio.checked ? Theme.accent : "#7d7d7d"

        Rectangle {
            anchors.centerIn: parent
            width: 6
            height: 6
            radius: 3
            color: Theme.accent
            visible: radio.checked
        }
    }

    Text {
        id: label
        x: 18
        anchors.verticalCenter: parent.verticalCenter
        text: radio.text
        font.family: radio.fontFamily
        font.pixelSize: radio.fontSize
        color: radio.fontColor
    }

    MouseArea {
        anchors.fill: parent
        onClicked: radio.clicked()
    }
}
