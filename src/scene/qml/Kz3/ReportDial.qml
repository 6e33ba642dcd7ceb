// The report-rate dial: a ring of four quadrants lit clockwise from the top
// left up to the selected rate, with the rate in the middle. Pressing or
// dragging over it picks the quadrant under the pointer.
import QtQuick
import "../basic"

Item {
    id: dial

    property int value: 1
    property int language: 0
    property string fontFamily
    property int fontSize: 12
    property color fontColor: "#ffffff"

    signal picked(int value)
    signal pressStarted()
    signal pressEnded()

    width: 126
    height: 126

    // Clockwise order of the quadrants from the top left; anything else reads as 125 Hz.
    readonly property var clockwise: [8, 1, 2, 4]
    readonly property int shown: Math.max(0, clockwise.indexOf(value))
    readonly property var hertz: ["125 Hz", "1000 Hz", "500 Hz", "250 Hz"]

    function valueAt(x, y) {
        var right = x > width / 2
        var lower = y > height / 2
        if (right)
            return lower ? 2 : 1
        return lower ? 4 : 8
    }

    // The quadrants, clockwise from the top left: where each one lies and
    // whether it is lit. The ring below paints them.
    Repeater {
        model: 4
        Item {
            objectName: "quadrant" + index
            readonly property bool lit: index <= dial.shown
            x: index === 1 || index === 2 ? dial.width / 2 : 0
            y: index >= 2 ? dial.height / 2 : 0
            width: dial.width / 2
            height: dial.height / 2
        }
    }

    // Each quadrant is a quarter disc of the ring's full size (the centre disc
    // covers its middle), filled with one top-to-bottom gradient across the
    // whole dial. Painted on a Canvas rather than as clipped round Rectangles:
    // the software scene graph fills a round Rectangle that has a gradient
    // without antialiasing, which leaves the rim stepped, while a Canvas is
    // painted antialiased and looks the same under either scene graph.
    Canvas {
        id: ring
        anchors.fill: parent
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            var centre = width / 2
            for (var i = 0; i < 4; ++i) {
                var lit = i <= dial.shown
                var fill = ctx.createLinearGradient(0, 0, 0, height)
                fill.addColorStop(0, lit ? Theme.accent : "#3a3a3a")
                fill.addColorStop(1, lit ? "#c43d00" : "#262626")
                ctx.fillStyle = fill
                ctx.beginPath()
                ctx.moveTo(centre, centre)
                // From nine o'clock, a quarter turn clockwise per quadrant.
                ctx.arc(centre, centre, centre, Math.PI * (1 + i / 2), Math.PI * (1.5 + i / 2), false)
                ctx.closePath()
                ctx.fill()
            }
        }
    }
    onShownChanged: ring.requestPaint()

    Rectangle { x: dial.width / 2 - 1; width: 2; height: dial.height; color: "#1a1a1a" }
    Rectangle { y: dial.height / 2 - 1; width: dial.width; height: 2; color: "#1a1a1a" }

    Rectangle {
        anchors.centerIn: parent
        width: 88
        height: 88
        radius: 44
        color: "#1a1a1a"
        border.color: "#535353"

        Column {
            anchors.centerIn: parent
            spacing: 2

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: dial.language === 1 ? "回报率" : "Polling"
                font.family: dial.fontFamily
                font.pixelSize: dial.fontSize - 2
                color: "#b4b4b4"
            }
            Text {
                objectName: "rateText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: dial.hertz[dial.shown]
                font.family: dial.fontFamily
                font.pixelSize: dial.fontSize + 2
                font.bold: true
                color: dial.fontColor
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: dial.clockwise[dial.shown] + " ms"
                font.family: dial.fontFamily
                font.pixelSize: dial.fontSize - 2
                color: "#b4b4b4"
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        onPressed: function (mouse) {
            dial.pressStarted()
            dial.picked(dial.valueAt(mouse.x, mouse.y))
        }
        onPositionChanged: function (mouse) {
            dial.picked(dial.valueAt(mouse.x, mouse.y))
        }
        onReleased: dial.pressEnded()
        onCanceled: dial.pressEnded()
    }
}
