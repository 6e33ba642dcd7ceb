// The right column's scroll bar: its size and place follow the list's visible
// area; dragging it moves the list, never past either end of the content,
// however far one pointer move jumps.
import QtQuick

Rectangle {
    id: bar
    property Flickable flickable
    property int trackHeight: 563

    width: 8
    radius: 4
    border.width: 1
    border.color: "#60000000"
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#767676" }
        GradientStop { position: 1.0; color: "#303030" }
    }
    y: flickable ? flickable.visibleArea.yPosition * trackHeight : 0
    height: flickable ? Math.min(1, flickable.visibleArea.heightRatio) * trackHeight : trackHeight

    function dragBy(offset) {
        var last = Math.max(0, flickable.contentHeight - flickable.height)
        flickable.contentY = Math.max(0, Math.min(last, flickable.contentY + offset))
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
