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

    Rectangle {
        id: track
        objectName: "track"
        width: slider.width
        height: slider.trackHeight
        radius: height / 2
        color: "#0d0d0d"
        border.color: "#3a3a3a"

        Rectangle {
            objectName: "fill"
            width: knob.x + knob.width / 2
            height: parent.height
            radius: parent.radius
            opacity: slider.enabled ? 1.0 : 0.45
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "#fe0000" }
                GradientStop { position: 1.0; color: Theme.accent }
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
