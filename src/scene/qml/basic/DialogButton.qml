// An 88 x 25 text button of the small dialogs: grey, the accent colour under
// the pointer, a thin dark-red border.
import QtQuick

Rectangle {
    id: button

    property string text
    property string fontFamily
    property int fontSize: 12
    property color fontColor: "#ffffff"

    signal clicked()

    width: 88
    height: 25
    color: area.containsMouse ? Theme.accent : Theme.button
    border.width: 1
    border.color: Theme.buttonBorder

    Text {
        anchors.centerIn: parent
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
