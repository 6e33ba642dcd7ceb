// The row at the bottom right of the main screen: the reset button. The root
// answers resetClicked by closing what is open and asking for confirmation.
import QtQuick

Row {
    id: menuDown

    property string text
    property string fontFamily
    property int fontSize: 12
    property color fontColor: "#ffffff"

    signal resetClicked()

    Rectangle {
        objectName: "resetButton"
        width: 57
        height: 30
        radius: 3
        color: area.pressed ? Theme.accent : (area.containsMouse ? "#4d2a1a" : "#b31a1a1a")
        border.width: 1
        border.color: Theme.accent

        Text {
            objectName: "resetText"
            anchors.centerIn: parent
            text: menuDown.text
            font.family: menuDown.fontFamily
            font.pixelSize: menuDown.fontSize
            color: menuDown.fontColor
        }

        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: menuDown.resetClicked()
        }
    }
}
