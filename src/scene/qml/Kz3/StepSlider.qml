// A horizontal slider with a fixed number of steps: the track fills up to the
// knob, the knob sits on the notch of the current step. A click on the track
// jumps to the step under the pointer; dragging the knob moves it from notch
// to notch and hands the step on only at release, and only if it changed.
import QtQuick
import "../basic"

Item {
    id: slider

    // Knob centre of each step, and the first x of every step after the first.
    property var notches: []
    property var thresholds: []
    property int value: notches.length - 1
    property int trackHeight: 11

    signal stepChosen(int value)
    signal trackClicked()
    signal knobClicked()
    signal pressStarted()
    signal pressEnded()

    height: trackHeight

    function stepAt(x) {
        for (var i = 0; i < thresholds.length; ++i) {
            if (x < thresholds[i])
                return i
        }
        return thresholds.length
    }

    function setValue(v) {
        value = Math.max(0, Math.min(notches.length - 1, Number(v)))
    }

    // Moves to the step under x; tells whether the step changed.
    function moveTo(x) {
        var before = value
        value = stepAt(x)
        return value !== before
    }

    // One end of the fill: the part of a plain disc that lies within it.
    component RoundEnd: Item {
        id: end
        property alias color: disc.color
        property alias discWidth: disc.width
        property bool alignRight: false
        clip: true

        Rectangle {
            id: disc
            x: end.alignRight ? end.width - width : 0
            height: end.height
            radius: width / 2
        }
    }

    Rectangle {
        id: track
        objectName: "track"
        width: slider.width
        height: slider.trackHeight
        radius: height / 2
        color: "#0d0d0d"
        border.color: "#3a3a3a"

        // The fill runs from red to the accent colour up to the knob's
        // centre, round at both ends. The software scene graph draws a round
        // Rectangle that has a gradient without antialiasing, so the round
        // ends are plain discs (drawn smooth by either scene graph), each in
        // the colour the gradient has at its middle, and the gradient runs
        // between those two colours on the straight part. Each end shows the
        // outer half of its disc only: the parts must not overlap, since the
        // dimmed fill of a disabled slider would show through twice where
        // they did.
        Item {
            id: fill
            objectName: "fill"
            width: knob.x + knob.width / 2
            height: parent.height
            opacity: slider.enabled ? 1.0 : 0.45

            readonly property color startColor: "#fe0000"
            readonly property color endColor: Theme.accent
            // A narrow fill (the first step) is a pill as wide as itself.
            readonly property real endWidth: Math.min(width, height)
            readonly property real leftPart: Math.min(Math.ceil(endWidth / 2), Math.floor(width / 2))
            readonly property real rightPart: Math.min(Math.ceil(endWidth / 2), width - leftPart)
            readonly property color leftColor: shade(leftPart / 2)
            readonly property color rightColor: shade(width - rightPart / 2)

            // The gradient's colour at x.
            function shade(x) {
                var t = width > 0 ? x / width : 0
                return Qt.rgba(startColor.r + t * (endColor.r - startColor.r),
                               startColor.g + t * (endColor.g - startColor.g),
                               startColor.b + t * (endColor.b - startColor.b), 1)
            }

            RoundEnd {
                width: fill.leftPart
                height: fill.height
                discWidth: fill.endWidth
                color: fill.leftColor
            }
            Rectangle {
                x: fill.leftPart
                width: fill.width - fill.leftPart - fill.rightPart
                height: fill.height
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: fill.leftColor }
                    GradientStop { position: 1.0; color: fill.rightColor }
                }
            }
            RoundEnd {
                x: fill.width - width
                width: fill.rightPart
                height: fill.height
                discWidth: fill.endWidth
                color: fill.rightColor
                alignRight: true
            }
        }

        MouseArea {
            objectName: "trackArea"
            anchors.fill: parent
            onClicked: function (mouse) {
                if (slider.moveTo(mouse.x))
                    slider.stepChosen(slider.value)
                slider.trackClicked()
            }
        }
    }

    Rectangle {
        id: knob
        objectName: "knob"
        x: slider.notches[slider.value] - width / 2
        y: -2
        width: 12
        height: 12
        radius: 6
        color: knobArea.pressed ? Theme.accent : (slider.enabled ? "#e0e0e0" : "#7d7d7d")
        border.color: Theme.accent

        MouseArea {
            id: knobArea
            objectName: "knobArea"
            anchors.fill: parent
            anchors.margins: -3
            property int pressValue: 0
            onPressed: {
                pressValue = slider.value
                slider.pressStarted()
            }
            onPositionChanged: function (mouse) {
                slider.moveTo(mapToItem(track, mouse.x, mouse.y).x)
            }
            onReleased: {
                slider.pressEnded()
                if (slider.value !== pressValue)
                    slider.stepChosen(slider.value)
            }
            onCanceled: slider.pressEnded()
            onClicked: slider.knobClicked()
        }
    }
}
