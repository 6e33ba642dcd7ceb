// The factory-reset confirmation: title strip, message, OK and Cancel. It is
// shown over the overlay `mask` with open(); both buttons hide it and the
// overlay, OK then reports `confirmed` for the root to reset the profile. The
// box can be dragged anywhere inside the window area, never partly outside,
// and opens centred every time.
import QtQuick
import "SceneHelpers.js" as Helpers

Rectangle {
    id: box

    property string title
    property string message
    property string okText
    property string cancelText
    property string fontFamily
    property int fontSize: 12
    property color fontColor: "#ffffff"
    // The overlay shown beneath the box, and the area the box stays inside.
    property Item mask: null
    property int areaWidth: 1000
    property int areaHeight: 640

    signal confirmed()
    signal cancelled()

    width: 427
    height: 102
    x: (areaWidth - width) / 2
    y: (areaHeight - height) / 2
    visible: false
    color: Theme.dialogColor
    border.width: 1
    border.color: Theme.dialogBorder

    function clamp(v, highest) {
        return Helpers.clamp(v, highest)
    }

    // The press point stays under the pointer, as far as the area allows.
    function moveBy(dx, dy) {
        x = clamp(x + dx, areaWidth - width)
        y = clamp(y + dy, areaHeight - height)
    }

    // Every opening starts in the middle of the window, wherever the box
    // was dragged the last time.
    function open() {
        Helpers.openDialog(box, mask, areaWidth, areaHeight)
    }

    function close(isOk) {
        Helpers.closeDialog(box, mask)
        if (isOk)
            confirmed()
        else
            cancelled()
    }

    MouseArea {
        objectName: "dragArea"
        anchors.fill: parent
        property point pressPoint
        onPressed: function (mouse) { pressPoint = Qt.point(mouse.x, mouse.y) }
        onPositionChanged: function (mouse) { box.moveBy(mouse.x - pressPoint.x, mouse.y - pressPoint.y) }
    }

    Rectangle {
        x: 1
        y: 1
        width: box.width - 2
        height: 30
        color: Theme.titleStrip

        Text {
            objectName: "titleText"
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            text: box.title
            font.family: box.fontFamily
            font.pixelSize: box.fontSize
            font.bold: true
            color: box.fontColor
        }
    }

    Text {
        id: messageText
        objectName: "messageText"
        x: 30
        y: 1 + 30 + 15
        text: box.message
        font.family: box.fontFamily
        font.pixelSize: box.fontSize
        font.bold: true
        color: box.fontColor
    }

    DialogButton {
        id: cancelButton
        objectName: "cancelButton"
        x: box.width - 12 - width
        y: messageText.y + messageText.height + 6
        text: box.cancelText
        fontFamily: box.fontFamily
        fontSize: box.fontSize
        fontColor: box.fontColor
        onClicked: box.close(false)
    }

    DialogButton {
        objectName: "okButton"
        x: cancelButton.x - 7 - width
        y: cancelButton.y
        text: box.okText
        fontFamily: box.fontFamily
        fontSize: box.fontSize
        fontColor: box.fontColor
        onClicked: box.close(true)
    }
}
