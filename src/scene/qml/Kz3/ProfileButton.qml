// The profile button at the bottom left: opens the profile page.
import QtQuick
import "../basic"

Rectangle {
    id: button
    property string text
    property string fontFamily
    property int fontSize: 12
    property color fontColor: "#ffffff"
    signal clicked()

    width: 72
    height: 30
    radius: 3
    color: area.pressed ? "#c04000" : area.containsMouse ? Theme.accent : "#2a2a2a"
    border.color: Theme.accent
    border.width: 1

    // The mark on the left, the text a little right of the centre.
    Rectangle {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 8
        height: 12
        radius: 2
        color: button.fontColor
        opacity: 0.8
    }

    Text {
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: 9
        text: button.text
        font.family: button.fontFamily
        font.pixelSize: button.fontSize
        color: button.fontColor
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
