// A small window button drawn as a glyph: normal and hover looks, click action.
import QtQuick

Item {
    id: button
    property string glyph
    property color normalColor: "#b4b4b4"
    property color hoverColor: Theme.accent
    signal clicked()

    width: 15
    height: 15

    Text {
        anchors.centerIn: parent
        text: button.glyph
        font.pixelSize: 15
        font.bold: true
        color: area.containsMouse ? button.hoverColor : button.normalColor
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
