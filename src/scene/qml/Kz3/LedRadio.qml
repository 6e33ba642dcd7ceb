// The small radio mark of the lighting panel (10 x 9) with its text 10 px to
// the right; the click area reaches 6 px beyond mark and text on every side.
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
    height: 9

    Rectangle {
        width: 10
        height: 9
        radius: 2
        color: radio.checked ? Theme.accent : "#1a1a1a"
        border.color: radio.checked ? Theme.accent : "#7d7d7d"
    }

    Text {
        id: label
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        text: radio.text
        font.family: radio.fontFamily
        font.pixelSize: radio.fontSize
        color: radio.fontColor
    }

    MouseArea {
        anchors.fill: parent
        anchors.margins: -6
        onClicked: radio.clicked()
    }
}
