// The report-rate dial: a ring of four quadrants lit clockwise from the top
// left up to the selected rate, with the rate in the middle. Pressing or
// dragging over it picks the quadrant under the pointer.
import QtQuick
import QtQuick.Shapes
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

    // Each quadrant is a quarter disc of the ring's full size (the centre disc
    // covers its middle), filled with one top-to-bottom gradient across the
    // whole dial. A path rather than a clipped round Rectangle: the software
    // scene graph fills a round Rectangle that has a gradient without
    // antialiasing, which leaves the rim stepped, while it paints a path
    // antialiased. OpenGL leaves a path's edge unsmoothed, so there the ring
    // is drawn at twice its size (252 x 252) into a layer and scaled down; a
    // multisampled layer would smooth it too but costs some 5 MB more.
    Item {
        id: ring
        anchors.fill: parent
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.textureSize: "252x252"
        layer.smooth: true

        Repeater {
            model: 4
            Item {
                objectName: "quadrant" + index
                readonly property bool lit: index <= dial.shown
                x: index === 1 || index === 2 ? dial.width / 2 : 0
                y: index >= 2 ? dial.height / 2 : 0
                width: dial.width / 2
                height: dial.height / 2

                Shape {
                    x: -parent.x
                    y: -parent.y
                    width: dial.width
                    height: dial.height
                    ShapePath {
                        strokeColor: "transparent"
                        fillGradient: LinearGradient {
                            y2: dial.height
                            GradientStop { position: 0.0; color: lit ? Theme.accent : "#3a3a3a" }
                            GradientStop { position: 1.0; color: lit ? "#c43d00" : "#262626" }
                        }
                        startX: dial.width / 2
                        startY: dial.height / 2
                        // Clockwise from the top left: 180 degrees is nine o'clock.
                        PathAngleArc {
                            moveToStart: false
                            centerX: dial.width / 2
                            centerY: dial.height / 2
                            radiusX: dial.width / 2
                            radiusY: dial.height / 2
                            startAngle: 180 + 90 * index
                            sweepAngle: 90
                        }
                        PathLine { x: dial.width / 2; y: dial.height / 2 }
                    }
                }
            }
        }
    }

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
