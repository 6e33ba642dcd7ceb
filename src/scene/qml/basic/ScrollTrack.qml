// The groove the right column's scroll bar runs in: a dark rounded channel
// with a fine light edge on its right, drawn to its 7 x 564 size.
import QtQuick

Rectangle {
    objectName: "scrollTrack"
    width: 7
    height: 564
    radius: 3
    color: "#a0101010"
    border.width: 1
    border.color: "#40000000"

    Rectangle {
        x: parent.width - 2
        y: parent.radius
        width: 1
        height: parent.height - 2 * parent.radius
        color: "#18ffffff"
    }

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.radius
        width: 1
        height: parent.height - 2 * parent.radius
        color: "#30000000"
    }
}
