// One vertical resolution slider: 7 x 170 track, gradient fill, knob and the
// value label under the track. A click on the track or the release of the knob
// emits the chosen value; dragging only moves the fill and the label.
import QtQuick
import "../basic"

Item {
    id: slider

    property string dpiValue: "4000"
    property real fillHeight: heightForValue(4000)
    property string fontFamily
    readonly property int trackBottom: 162
    readonly property int fillMax: 154

    signal valueChosen(string value)
    signal pressStarted()
    signal pressEnded()

    width: 7
    height: 185

    function heightForValue(v) {
        return (v - 200) * fillMax / 15800
    }

    function valueForHeight(h) {
        return 50 * Math.floor((15800 * h / fillMax + 200) / 50)
    }

    // A stored value: shown as it is, the fill placed proportionally.
    function setValue(v) {
        dpiValue = String(v)
        fillHeight = heightForValue(Number(v))
    }

    function setHeight(h) {
        fillHeight = h
        dpiValue = String(valueForHeight(h))
    }

    function heightAtTrackY(y) {
        if (y < 8)
            return fillMax
        if (y > trackBottom)
            return 0
        return fillMax - (y - 8)
    }

    function heightAtKnobTop(top) {
        if (top < trackBottom - fillMax - 6)
            return fillMax
        if (top > trackBottom - 6)
            return 0
        return trackBottom - 6 - top
    }

    Rectangle {
        id: track
        width: 7
        height: 170
        radius: 3
        color: "#0d0d0d"
        border.color: "#3a3a3a"

        // The fill: orange at the knob, red at the bottom. The software scene
        // graph draws a round Rectangle that has a gradient without
        // antialiasing, so the fill itself is a plain round Rectangle (drawn
        // smooth by either scene graph) in the colour the gradient has
        // halfway down its round bottom, and the gradient runs to that colour
        // on the straight part above. The top lies under the knob.
        Rectangle {
            id: fill
            objectName: "fill"
            width: 7
            height: slider.fillHeight
            y: slider.trackBottom - height
            radius: 3
            color: shade(height - radius / 2)

            readonly property color topColor: "#f88600"
            readonly property color bottomColor: "#fe0000"

            // The gradient's colour at y.
            function shade(y) {
                var t = height > 0 ? y / height : 0
                return Qt.rgba(topColor.r + t * (bottomColor.r - topColor.r),
                               topColor.g + t * (bottomColor.g - topColor.g),
                               topColor.b + t * (bottomColor.b - topColor.b), 1)
            }

            Rectangle {
                width: fill.width
                height: Math.max(0, fill.height - fill.radius)
                gradient: Gradient {
                    GradientStop { position: 0.0; color: fill.topColor }
                    GradientStop { position: 1.0; color: fill.color }
                }
            }
        }

        MouseArea {
            objectName: "trackArea"
            anchors.fill: parent
            onPressed: slider.pressStarted()
            onReleased: slider.pressEnded()
            onCanceled: slider.pressEnded()
            onClicked: function (mouse) {
                slider.setHeight(slider.heightAtTrackY(mouse.y))
                slider.valueChosen(slider.dpiValue)
            }
        }
    }

    Rectangle {
        id: knob
        objectName: "knob"
        x: -2
        y: slider.trackBottom - slider.fillHeight - 6
        width: 12
        height: 12
        radius: 6
        color: knobArea.pressed ? Theme.accent : "#e0e0e0"
        border.color: Theme.accent

        MouseArea {
            id: knobArea
            anchors.fill: parent
            property real pressY: 0
            onPressed: function (mouse) {
                pressY = mouse.y
                slider.pressStarted()
            }
            onPositionChanged: function (mouse) {
                slider.setHeight(slider.heightAtKnobTop(knob.y + mouse.y - pressY))
            }
            onReleased: {
                slider.pressEnded()
                slider.valueChosen(slider.dpiValue)
            }
            onCanceled: slider.pressEnded()
        }
    }

    // Wide enough for five digits ("16000"); a longer text shrinks to fit.
    Rectangle {
        objectName: "valueBox"
        x: (7 - width) / 2
        y: 175
        width: 30
        height: 10
        radius: 2
        color: "#000000"
        border.color: "#535353"

        Text {
            objectName: "valueLabel"
            anchors.centerIn: parent
            width: parent.width - 4
            horizontalAlignment: Text.AlignHCenter
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 6
            text: slider.dpiValue
            font.family: slider.fontFamily
            font.pixelSize: 8
            color: "#ffffff"
        }
    }
}
