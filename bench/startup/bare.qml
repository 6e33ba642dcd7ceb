// The yardstick: a plain scene of the configurator's size, a horizontal
// gradient and a line of text, nothing else.
import QtQuick

Rectangle {
    width: 1000
    height: 640
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: "#1a1a1a" }
        GradientStop { position: 1; color: "#fd4f00" }
    }

    Text {
        anchors.centerIn: parent
        text: "QX4"
        font.pixelSize: 56
        font.bold: true
        color: "#ffffff"
    }
}
