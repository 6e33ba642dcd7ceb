// The single-key dialog: shows the name of the last key the input hooks
// reported and, on OK, assigns that key to the selected button. It only asks
// the root to close it (closeSure); the field keeps its text between openings.
import QtQuick
import "../basic"

Rectangle {
    id: singleKey

    // The key-name tables, the button list and the mouse picture (selectKey).
    property Item keyCodes: null
    property Item keyMatrix: null
    property Item mouseView: null
    // The macro-key dialog's texts; 5 to 8 are used here.
    property var macroKeyLang: ["Macro Key", "Select Macro", "Macro runs once after \npressing button",
                                "Macro loops until any \nbutton is pressed", "Macro loops until button \nis released",
                                "OK", "Cancel", "Key", "Please assign a Key", "Null Macro"]
    property string fontFamily
    property int fontMinSize: 10
    property int fontNormalSize: 12
    property color fontColor: "#ffffff"
    property string textValue
    // What the key capture has to tell: that keys cannot be recorded, or only some.
    property string captureNote: ""

    signal closeSure()

    width: 400
    height: 300
    color: Theme.dialogColor
    border.width: 1
    border.color: Theme.dialogBorder
    visible: false

    function detectKeyboard(isDown, usbCode) {
        textValue = keyCodes.keycodeTostr(usbCode)
    }

    function accept() {
        if (textValue !== "") {
            keyMatrix.modifyData(mouseView.selectKey, 0x00, 0, keyCodes.strTokeycode(textValue), 0)
            keyMatrix.refreashUI()
        }
        closeSure()
    }

    // The dialog takes every click.
    MouseArea {
        anchors.fill: parent
    }

    Rectangle {
        x: 1
        y: 1
        width: parent.width - 2
        height: 30
        color: Theme.titleStrip
        Text {
            objectName: "title"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            text: singleKey.macroKeyLang[7]
            font.family: singleKey.fontFamily
            font.pixelSize: singleKey.fontNormalSize
            font.bold: true
            color: singleKey.fontColor
        }
    }

    GlyphButton {
        objectName: "closeButton"
        x: 360
        y: 8
        glyph: "✕"
        onClicked: singleKey.closeSure()
    }

    Text {
        objectName: "prompt"
        x: 74
        y: keyField.y - 6 - height
        text: singleKey.macroKeyLang[8]
        font.family: singleKey.fontFamily
        font.pixelSize: singleKey.fontNormalSize
        color: singleKey.fontColor
    }

    Rectangle {
        id: keyField
        x: 74
        y: 128
        width: 78
        height: 16
        color: Theme.button
        border.width: 1
        border.color: Theme.buttonBorder
        Text {
            objectName: "keyField"
            anchors.centerIn: parent
            text: singleKey.textValue
            font.family: singleKey.fontFamily
            font.pixelSize: singleKey.fontMinSize
            color: singleKey.fontColor
        }
    }

    Text {
        objectName: "captureNote"
        x: keyField.x
        y: keyField.y + keyField.height + 12
        width: singleKey.width - 2 * x
        visible: text !== ""
        text: singleKey.captureNote
        wrapMode: Text.WordWrap
        font.family: singleKey.fontFamily
        font.pixelSize: singleKey.fontMinSize
        color: "#ff9a7a"
    }

    DialogButton {
        id: okButton
        objectName: "okButton"
        width: 54
        height: 28
        x: singleKey.width - 64 - width
        y: singleKey.height - 6 - height
        text: singleKey.macroKeyLang[5]
        fontFamily: singleKey.fontFamily
        fontSize: singleKey.fontMinSize
        fontColor: singleKey.fontColor
        onClicked: singleKey.accept()
    }

    DialogButton {
        objectName: "cancelButton"
        width: 54
        height: 28
        x: okButton.x + okButton.width + 4
        y: okButton.y
        text: singleKey.macroKeyLang[6]
        fontFamily: singleKey.fontFamily
        fontSize: singleKey.fontMinSize
        fontColor: singleKey.fontColor
        onClicked: singleKey.closeSure()
    }
}
