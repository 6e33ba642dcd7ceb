// What shows while the scene powers on: the product mark on a dark plate.
import QtQuick

Rectangle {
    id: logo
    objectName: "powerOnLogo"
    property string fontFamily
    width: 360
    height: 120
    radius: 12
    color: "#e61a1a1a"
    border.color: Theme.accent
    border.width: 2

    Text {
        anchors.centerIn: parent
        text: "QX4"
        font.family: logo.fontFamily
        font.pixelSize: 56
        font.bold: true
        color: Theme.accent
    }
}
