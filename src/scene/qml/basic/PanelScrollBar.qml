// The right column's scroll bar: its size and place follow the list's visible
// area; dragging it moves the list, never past either end of the content,
// however far one pointer move jumps. A bar given a colour of its own (the
// macro editor's) is painted in just that colour.
import QtQuick

Rectangle {
    id: bar
    property Flickable flickable
    property int trackHeight: 563

    width: 8
    radius: 4
    border.width: 1
    border.color: "#60000000"
    color: "transparent"
    y: flickable ? flickable.visibleArea.yPosition * trackHeight : 0
    height: flickable ? Math.min(1, flickable.visibleArea.heightRatio) * trackHeight : trackHeight

    function dragBy(offset) {
        var last = Math.max(0, flickable.contentHeight - flickable.height)
        flickable.contentY = Math.max(0, Math.min(last, flickable.contentY + offset))
    }

    // Without a colour of its own the bar is shaded from light grey at the
    // top to dark grey at the bottom, inside its border. The software scene
    // graph draws a round Rectangle that has a gradient without
    // antialiasing, so the round ends are plain-coloured (drawn smooth by
    // either scene graph) and the gradient covers the straight part between
    // them.
    Item {
        id: shade
        readonly property real end: Math.max(0, bar.radius - bar.border.width)
        visible: bar.color.a === 0
        x: bar.border.width
        y: bar.border.width
        width: bar.width - 2 * bar.border.width
        height: bar.height - 2 * bar.border.width

        Rectangle {
            width: shade.width
            height: Math.min(2 * shade.end, shade.height)
            radius: shade.end
            color: "#767676"
        }
        Rectangle {
            y: shade.height - height
            width: shade.width
            height: Math.min(2 * shade.end, shade.height)
            radius: shade.end
            color: "#303030"
        }
        Rectangle {
            y: shade.end
            width: shade.width
            height: Math.max(0, shade.height - 2 * shade.end)
            gradient: Gradient {
                GradientStop { position: 0.0; color: "#767676" }
                GradientStop { position: 1.0; color: "#303030" }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: "#20ffffff"
        visible: dragArea.containsMouse || dragArea.pressed
    }

    MouseArea {
        id: dragArea
        anchors.fill: parent
        hoverEnabled: true
        property real pressY
        onPressed: function (mouse) { pressY = mouse.y }
        onPositionChanged: function (mouse) {
            if (pressed)
                bar.dragBy(mouse.y - pressY)
        }
    }
}
