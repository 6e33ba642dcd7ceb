// The product logo at the top left of the main screen: three slanted stripes
// in the accent colour, the product name and a small caption, all drawn, so
// it stays sharp at any scale.
import QtQuick

Item {
    id: logo
    objectName: "mainLogo"
    property string fontFamily
    property color accent: Theme.accent

    width: 242
    height: 56

    Repeater {
        model: 3
        Rectangle {
            x: 6 + index * 11
            y: 10
            width: 6
            height: 36
            radius: 1
            antialiasing: true
            color: logo.accent
            opacity: 1 - index * 0.25
            transform: Rotation { origin.x: 3; origin.y: 18; angle: 20 }
        }
    }

    Text {
        id: name
        objectName: "logoName"
        x: 48
        y: 2
        text: "QX4"
        font.family: logo.fontFamily
        font.pixelSize: 34
        font.bold: true
        font.italic: true
        color: "#ffffff"
    }

    Rectangle {
        x: name.x + 2
        y: name.y + name.height - 2
        width: caption.width
        height: 2
        color: logo.accent
    }

    Text {
        id: caption
        objectName: "logoCaption"
        x: name.x + name.width + 10
        y: name.y + name.height - height - 6
        text: "GAMING MOUSE"
        font.family: logo.fontFamily
        font.pixelSize: 10
        font.letterSpacing: 2
        color: "#b4b4b4"
    }
}
