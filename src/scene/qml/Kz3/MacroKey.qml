// The macro-key dialog: picks a macro from the macro manager's list and a
// play mode, and on OK assigns both to the selected button and sends the
// macro to the mouse. It only asks the root to close it (closeSure); the
// chosen macro and play mode stay from one opening to the next.
import QtQuick
import "../basic"

Rectangle {
    id: macroKey

    // The button list, the mouse picture (selectKey) and the macro manager.
    property Item keyMatrix: null
    property Item mouseView: null
    property Item macroEditor: null
    property int macroType: 0
    property bool isOpen: false
    property var macroKeyLang: ["Macro Key", "Select Macro", "Macro runs once after \npressing button",
                                "Macro loops until any \nbutton is pressed", "Macro loops until button \nis released",
                                "OK", "Cancel", "Key", "Please assign a Key", "Null Macro"]
    property string fontFamily
    property int fontMinSize: 10
    property int fontNormalSize: 12
    property color fontColor: "#ffffff"
    property int selectedMacro: -1
    property string chosenName
    property bool isNullMacro: false

    signal closeSure()

    width: 400
    height: 300
    color: Theme.dialogColor
    border.width: 1
    border.color: Theme.dialogBorder
    visible: false

    function showUI() {
        visible = true
        chosenName = ""
        isNullMacro = false
    }

    function macroKeyFocus() {
        isOpen = false
    }

    function nameAt(index) {
        var model = macroEditor.macroListModel
        return index >= 0 && index < model.count ? model.get(index).macroName : ""
    }

    // A stored macro without actions holds its repeat count alone.
    function choose(index) {
        isOpen = false
        selectedMacro = index
        chosenName = nameAt(index)
        isNullMacro = ui_View.loadMacroIni(chosenName).length <= 1
    }

    function accept() {
        if (isNullMacro)
            return
        var name = nameAt(selectedMacro)
        if (name !== "") {
            var button = mouseView.selectKey
            ui_View.setMacroKey(button, name)
            keyMatrix.modifyData(button, 9, macroType, button, 0)
            keyMatrix.refreashUI()
            // The last left button keeps its function (the button list's guard).
            if (keyMatrix.modKeys[button].keyCode0 === 9)
                macroEditor.sendMacro(button, name)
        }
        close()
    }

    function close() {
        macroKeyFocus()
        closeSure()
    }

    // The dialog takes every click; one outside the drop-down list closes it.
    MouseArea {
        anchors.fill: parent
        onPressed: macroKey.macroKeyFocus()
    }

    Rectangle {
        x: 1
        y: 1
        width: parent.width - 2
        height: 30
        color: Theme.titleStrip
        Text {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            text: macroKey.macroKeyLang[0]
            font.family: macroKey.fontFamily
            font.pixelSize: macroKey.fontNormalSize
            font.bold: true
            color: macroKey.fontColor
        }
    }

    GlyphButton {
        objectName: "closeButton"
        x: 360
        y: 8
        glyph: "✕"
        onClicked: macroKey.close()
    }

    Text {
        x: 41
        y: macroField.y - 6 - height
        text: macroKey.macroKeyLang[1]
        font.family: macroKey.fontFamily
        font.pixelSize: macroKey.fontNormalSize
        color: macroKey.fontColor
    }

    Rectangle {
        id: macroField
        objectName: "macroField"
        x: 41
        y: 128
        width: 93
        height: 16
        color: Theme.button
        border.color: Theme.buttonBorder
        Text {
            objectName: "macroFieldText"
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            text: macroKey.chosenName
            font.family: macroKey.fontFamily
            font.pixelSize: macroKey.fontMinSize
            color: macroKey.fontColor
        }
        MouseArea {
            anchors.fill: parent
            onClicked: macroKey.isOpen = !macroKey.isOpen
        }
    }

    Text {
        objectName: "nullMacroNote"
        x: 41
        y: macroField.y + macroField.height + 4
        visible: macroKey.isNullMacro
        text: macroKey.macroKeyLang[9]
        font.family: macroKey.fontFamily
        font.pixelSize: macroKey.fontMinSize
        color: "#F00000"
    }

    Repeater {
        model: 3
        delegate: Item {
            objectName: "mode" + index
            x: 220
            y: 78 + index * 50
            width: 16 + 6 + modeText.implicitWidth
            height: 16

            Rectangle {
                width: 16
                height: 16
                radius: 8
                color: Theme.dialogColor
                border.color: macroKey.macroType === index ? Theme.accent : Theme.button
                Rectangle {
                    anchors.centerIn: parent
                    width: 8
                    height: 8
                    radius: 4
                    color: Theme.accent
                    visible: macroKey.macroType === index
                }
            }
            Text {
                id: modeText
                x: 22
                text: macroKey.macroKeyLang[2 + index]
                font.family: macroKey.fontFamily
                font.pixelSize: macroKey.fontMinSize
                color: macroKey.fontColor
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    macroKey.macroKeyFocus()
                    macroKey.macroType = index
                }
            }
        }
    }

    DialogButton {
        id: okButton
        objectName: "okButton"
        width: 54
        height: 28
        x: macroKey.width - 64 - width
        y: macroKey.height - 6 - height
        text: macroKey.macroKeyLang[5]
        fontFamily: macroKey.fontFamily
        fontSize: macroKey.fontMinSize
        fontColor: macroKey.fontColor
        onClicked: macroKey.accept()
    }

    DialogButton {
        objectName: "cancelButton"
        width: 54
        height: 28
        x: okButton.x + okButton.width + 4
        y: okButton.y
        text: macroKey.macroKeyLang[6]
        fontFamily: macroKey.fontFamily
        fontSize: macroKey.fontMinSize
        fontColor: macroKey.fontColor
        onClicked: macroKey.close()
    }

    Rectangle {
        objectName: "macroDropDown"
        x: 42
        y: 146
        width: 109
        height: 129
        visible: macroKey.isOpen
        color: "#282828"
        border.color: "#000000"

        ListView {
            id: dropList
            objectName: "dropList"
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: macroKey.macroEditor ? macroKey.macroEditor.macroListModel : null
            delegate: Rectangle {
                objectName: "dropItem" + index
                width: dropList.width
                height: 18
                color: index === macroKey.selectedMacro ? Theme.button : dropArea.containsMouse ? "#999999" : "transparent"
                Text {
                    x: 4
                    anchors.verticalCenter: parent.verticalCenter
                    text: macroName
                    font.family: macroKey.fontFamily
                    font.pixelSize: macroKey.fontMinSize
                    color: macroKey.fontColor
                }
                MouseArea {
                    id: dropArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: macroKey.choose(index)
                }
            }
        }
    }
}
