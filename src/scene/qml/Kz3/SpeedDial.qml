// A half-circle gauge of eleven positions (0 to 10) turning about a pivot at
// y 70; the pointer's angle about the pivot gives the position.
import QtQuick
import "../basic"

Item {
    id: dial

    property int value: 5
    readonly property real pivotX: width / 2
    readonly property int pivotY: 70

    signal pointed(int value)
    signal pressStarted()
    signal pressEnded()

    width: 143
    height: 83

    function angleAt(x, y) {
        var dy = Math.max(0, pivotY - y)
        if (x < pivotX) {
            var dxl = pivotX - x
            if (dy === 0)
                return 0
            return dxl === 0 ? 90 : Math.floor(Math.atan(dy / dxl) * 180 / Math.PI)
        }
        var dxr = x - pivotX
        if (dy === 0)
            return 180
        return dxr === 0 ? 90 : Math.floor(90 + Math.atan(dxr / dy) * 180 / Math.PI)
    }

    function valueAt(x, y) {
        var angle = angleAt(x, y)
        return angle === 0 ? 0 : Math.min(10, Math.floor(angle / 18) + 1)
    }

    // Eleven ticks from the left (0) over the top to the right (10).
    Repeater {
        model: 11
        Item {
            x: dial.pivotX
            y: dial.pivotY
            rotation: index * 18
            Rectangle {
                x: -66
                y: -3
                width: 16
                height: 6
                radius: 2
                color: index <= dial.value ? Theme.accent : "#4a4a4a"
            }
        }
    }

    Item {
        objectName: "needle"
        x: dial.pivotX
        y: dial.pivotY
        rotation: Math.min(10, dial.value) * 18
        Rectangle {
            x: -44
            y: -1.5
            width: 44
            height: 3
            radius: 1.5
            color: "#ffffff"
        }
    }

    Rectangle {
        x: dial.pivotX - 6
        y: dial.pivotY - 6
        width: 12
        height: 12
        radius: 6
        color: "#1a1a1a"
        border.color: Theme.accent
        border.width: 2
    }

    MouseArea {
        anchors.fill: parent
        onPressed: function (mouse) {
            dial.pointed(dial.valueAt(mouse.x, mouse.y))
            dial.pressStarted()
        }
        onPositionChanged: function (mouse) {
            dial.pointed(dial.valueAt(mouse.x, mouse.y))
        }
        onReleased: dial.pressEnded()
        onCanceled: dial.pressEnded()
    }
}
