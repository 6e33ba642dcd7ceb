// The bar under the button list: the button that opens the macro manager, and
// the fire-mode manager's button, which this model keeps hidden (a developer
// switch of the root shows it).
import QtQuick
import "../basic"

Rectangle {
    id: bar
    objectName: "macroBG"
    property string text
    property string gunText
    property bool gunButtonShown: false
    property string fontFamily
    property int fontSize: 12
    property color fontColor: "#ffffff"
    signal openMacroEditor()
    signal openGunControl()

    width: 242
    height: buttons.height + 20
    color: "#b31a1a1a"

    component BarButton: Rectangle {
        id: button
        property alias text: label.text
        signal clicked()

        width: 222
        height: 18
        radius: 2
        color: area.pressed ? "#c04000" : area.containsMouse ? Theme.accent : "#3a3a3a"

        Text {
            id: label
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 8)
            elide: Text.ElideRight
            font.family: bar.fontFamily
            font.pixelSize: bar.fontSize
            color: bar.fontColor
        }

        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.clicked()
        }
    }

    Column {
        id: buttons
        x: 10
        y: 10
        spacing: 20

        BarButton {
            objectName: "macroEditorButton"
            text: bar.text
            onClicked: bar.openMacroEditor()
        }

        BarButton {
            objectName: "gunControlButton"
            visible: bar.gunButtonShown
            text: bar.gunText
            onClicked: bar.openGunControl()
        }
    }
}
