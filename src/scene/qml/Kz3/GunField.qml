// One input box of the fire-mode manager: a light box with an integer input.
// It reports its text when it loses the focus (`committed`); a disabled box
// only shows its text.
import QtQuick
import "../basic"

Rectangle {
    id: field

    property alias text: input.text
    property alias validator: input.validator
    property alias inputFocus: input.focus
    property bool editable: true
    property string fontFamily
    property int fontSize: 12

    signal committed(string text)

    width: 50
    height: 18
    radius: 2
    color: editable ? "#e6e6e6" : "#9a9a9a"
    border.width: 1
    border.color: input.activeFocus ? Theme.accent : "#4e4e4e"

    function endEdit() {
        input.focus = false
    }

    TextInput {
        id: input
        objectName: "input"
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        verticalAlignment: TextInput.AlignVCenter
        enabled: field.editable
        clip: true
        selectByMouse: true
        font.family: field.fontFamily
        font.pixelSize: field.fontSize
        color: "#000000"
        onAccepted: focus = false
        onActiveFocusChanged: {
            if (!activeFocus && field.editable)
                field.committed(text)
        }
    }
}
