// The bar under the button list: the button that opens the macro manager, and
// the fire-mode manager's button, which this model keeps hidden.
import QtQuick

Rectangle {
    id: bar
    property string text
    property string fontFamily
    property int fontSize: 12
    property color fontColor: "#ffffff"
    signal openMacroEditor()

    width: 242
    height: 38
    color: "#b31a1a1a"

    Rectangle {
        objectName: "macroEditorButton"
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 222
        height: 18
        radius: 2
        color: area.pressed ? "#c04000" : area.containsMouse ? "#fd4f00" : "#3a3a3a"

        Text {
            anchors.centerIn: parent
            text: bar.text
            font.family: bar.fontFamily
            font.pixelSize: bar.fontSize
            color: bar.fontColor
        }

        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: bar.openMacroEditor()
        }
    }
}
