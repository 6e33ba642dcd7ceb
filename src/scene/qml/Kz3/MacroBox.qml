// A small box of the macro editor (insert key, cancel record): a dark mask
// over the whole editor with the box centred in the scene on it. Dragging on
// the mask moves the main window. The box's content goes below its title bar.
import QtQuick

Rectangle {
    id: boxMask

    property string title
    property int boxWidth: 240
    property int boxHeight: 81
    // The scene size and the editor's place in it, to centre the box.
    property int areaWidth: 1000
    property int areaHeight: 640
    property point origin: Qt.point(0, 0)
    property string fontFamily
    property int fontSize: 12
    property color fontColor: "#ffffff"
    default property alias content: body.data

    anchors.fill: parent
    visible: false
    color: "#90000000"

    MouseArea {
        anchors.fill: parent
        property point pressPoint
        onPressed: function (mouse) { pressPoint = mapToItem(null, mouse.x, mouse.y) }
        onPositionChanged: function (mouse) {
            var p = mapToItem(null, mouse.x, mouse.y)
            ui_Ctl.onXChanged(p.x - pressPoint.x)
            ui_Ctl.onYChanged(p.y - pressPoint.y)
        }
    }

    Rectangle {
        objectName: "box"
        x: (boxMask.areaWidth - width) / 2 - boxMask.origin.x
        y: (boxMask.areaHeight - height) / 2 - boxMask.origin.y
        width: boxMask.boxWidth
        height: boxMask.boxHeight
        color: "#1a1a1a"
        border.color: "#3a3a3a"

        MouseArea { anchors.fill: parent }

        Rectangle {
            x: 1
            y: 1
            width: parent.width - 2
            height: 24
            color: "#1e1e1e"

            Text {
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                text: boxMask.title
                font.family: boxMask.fontFamily
                font.pixelSize: boxMask.fontSize
                font.bold: true
                color: boxMask.fontColor
            }
        }

        Item {
            id: body
            y: 25
            width: parent.width
            height: parent.height - 25
        }
    }
}
