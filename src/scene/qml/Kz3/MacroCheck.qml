// A 14 x 14 check box with its text 6 px to the right; the text is part of
// the click area. A click toggles `checked` and reports `clicked`.
import QtQuick
import "../basic"

Item {
    id: check

    property bool checked: false
    property string text
    property string fontFamily
    property int fontSize: 12
    property color fontColor: "#ffffff"

    signal clicked()

    width: label.x + label.implicitWidth
    height: 14

    Rectangle {
        width: 14
        height: 14
        radius: 2
        color: "#1a1a1a"
        border.color: check.checked ? Theme.accent : "#7d7d7d"

        Rectangle {
            anchors.centerIn: parent
            width: 8
            height: 8
            radius: 1
            color: Theme.accent
            visible: check.checked
        }
    }

    Text {
        id: label
        x: 14 + 6
        anchors.verticalCenter: parent.verticalCenter
        text: check.text
        font.family: check.fontFamily
        font.pixelSize: check.fontSize
        color: check.fontColor
    }

    MouseArea {
        anchors.fill: parent
        onClicked: {
            check.checked = !check.checked
            check.clicked()
        }
    }
}
