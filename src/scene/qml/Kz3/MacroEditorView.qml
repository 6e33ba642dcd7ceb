// What the macro manager shows: the title and column labels, the macro
// list, the action list, the record options, OK and Cancel, the action menu
// and the two small boxes. The manager creates it the first time it is shown
// and keeps it; the manager holds the models and does the work, this only
// shows them and reports the clicks.
import QtQuick
import "../basic"

Item {
    id: view

    required property MacroEditor editor

    property alias listPanel: listPanel
    property alias actionPanel: actionPanel
    property alias optionsPanel: optionsPanel
    property alias actionMenu: actionMenu
    property alias insertBox: insertBox
    property alias cancelBox: cancelBox

    MouseArea {
        objectName: "dragArea"
        anchors.fill: parent
        property point pressPoint
        onPressed: function (mouse) {
            editor.macroEditorFocus()
            pressPoint = Qt.point(mouse.x, mouse.y)
        }
        onPositionChanged: function (mouse) {
            editor.x = editor.clamp(editor.x + mouse.x - pressPoint.x, editor.areaWidth - editor.width)
            editor.y = editor.clamp(editor.y + mouse.y - pressPoint.y, editor.areaHeight - editor.height)
        }
    }

    Text {
        x: 13
        height: 30
        verticalAlignment: Text.AlignVCenter
        text: editor.macroEditorLang[0]
        font.family: editor.fontFamily
        font.pixelSize: editor.fontSize
        font.bold: true
        color: editor.fontColor
    }

    Repeater {
        model: [15, 147, 279]
        delegate: Text {
            x: modelData
            y: 59
            width: 118
            height: 19
            horizontalAlignment: Text.AlignHCenter
            text: editor.macroEditorLang[index + 1]
            font.family: editor.fontFamily
            font.pixelSize: editor.fontSize
            color: editor.fontColor
        }
    }

    MacroListPanel {
        id: listPanel
        x: 18
        y: 80
        model: editor.macroListModel
        selected: editor.selectedMacro
        editingName: editor.editingName
        newText: editor.macroEditorLang[8]
        deleteText: editor.macroEditorLang[9]
        fontFamily: editor.fontFamily
        fontSize: editor.fontSize
        onRowClicked: function (index) {
            editor.macroEditorFocus()
            editor.selectMacro(index)
        }
        onRowDoubleClicked: function (index) { editor.editName(index) }
        onNameAccepted: editor.endNameEdit()
        onNewClicked: {
            editor.macroEditorFocus()
            editor.newMacro()
        }
        onDeleteClicked: {
            editor.macroEditorFocus()
            editor.deleteMacro()
        }
    }

    MacroActionPanel {
        id: actionPanel
        x: 150
        y: 78
        model: editor.actionModel
        selected: editor.selectedAction
        editingDelay: editor.editingDelay
        fontFamily: editor.fontFamily
        fontSize: editor.fontSize
        onActionClicked: function (index) {
            editor.macroEditorFocus()
            editor.selectedAction = index
        }
        onMenuRequested: function (index, area, at) {
            editor.macroEditorFocus()
            editor.openMenu(index, area, at)
        }
        onDelayDoubleClicked: function (index) { editor.editDelay(index) }
        onDelayAccepted: editor.endDelayEdit()
    }

    MacroOptionsPanel {
        id: optionsPanel
        x: 279
        y: 59 + 32
        recordText: editor.macroEditorLang[editor.isRecording ? 5 : 4]
        delayText: editor.macroEditorLang[6]
        loopsText: editor.macroEditorLang[7]
        captureNote: editor.captureNote
        fontFamily: editor.fontFamily
        fontSize: editor.fontSize
        fontColor: editor.fontColor
        onRecordClicked: {
            editor.macroEditorFocus()
            editor.toggleRecord()
        }
        onDelayClicked: editor.macroEditorFocus()
        onRepeatEdited: editor.repeatEdited()
    }

    DialogButton {
        id: okButton
        objectName: "okButton"
        x: editor.width - 64 - width
        y: editor.height - 6 - height
        width: 54
        height: 28
        text: editor.macroEditorLang[10]
        fontFamily: editor.fontFamily
        fontSize: editor.fontSize
        onClicked: editor.closeOrAsk()
    }

    DialogButton {
        objectName: "cancelButton"
        x: okButton.x + okButton.width + 4
        y: okButton.y
        width: 54
        height: 28
        text: editor.macroEditorLang[11]
        fontFamily: editor.fontFamily
        fontSize: editor.fontSize
        onClicked: editor.closeOrAsk()
    }

    MacroMenu {
        id: actionMenu
        objectName: "actionMenu"
        texts: editor.menuTexts
        fontFamily: editor.fontFamily
        fontSize: editor.fontSize
        fontColor: editor.fontColor
        onChosen: function (cmd) { editor.macroMenuCmd(cmd) }
    }

    MacroBox {
        id: insertBox
        objectName: "insertBox"
        title: editor.macroEditorLang[17]
        origin: Qt.point(editor.x, editor.y)
        areaWidth: editor.areaWidth
        areaHeight: editor.areaHeight
        fontFamily: editor.fontFamily
        fontSize: editor.fontSize
        fontColor: editor.fontColor

        Rectangle {
            x: 12
            y: 15
            width: 120
            height: 25
            color: "#6d6d6d"
            border.color: "#3e3e3e"

            Text {
                objectName: "insertKeyText"
                anchors.centerIn: parent
                text: editor.tmpKeyString
                font.family: editor.fontFamily
                font.pixelSize: editor.fontSize
                color: editor.fontColor
            }
        }

        DialogButton {
            objectName: "insertOkButton"
            x: 240 - 12 - width
            y: 15
            width: 80
            text: editor.macroEditorLang[10]
            fontFamily: editor.fontFamily
            fontSize: editor.fontSize
            onClicked: editor.insertKeyOk()
        }
    }

    MacroBox {
        id: cancelBox
        objectName: "cancelBox"
        title: editor.macroEditorLang[11]
        boxWidth: 320
        boxHeight: 102
        origin: Qt.point(editor.x, editor.y)
        areaWidth: editor.areaWidth
        areaHeight: editor.areaHeight
        fontFamily: editor.fontFamily
        fontSize: editor.fontSize
        fontColor: editor.fontColor

        Text {
            x: 30
            y: 10
            text: editor.macroEditorLang[18]
            font.family: editor.fontFamily
            font.pixelSize: editor.fontSize
            font.bold: true
            color: editor.fontColor
        }

        DialogButton {
            id: cancelBoxCancel
            objectName: "cancelBoxCancel"
            x: 320 - 12 - width
            y: 40
            text: editor.macroEditorLang[11]
            fontFamily: editor.fontFamily
            fontSize: editor.fontSize
            onClicked: cancelBox.visible = false
        }

        DialogButton {
            objectName: "cancelBoxOk"
            x: cancelBoxCancel.x - 7 - width
            y: 40
            text: editor.macroEditorLang[10]
            fontFamily: editor.fontFamily
            fontSize: editor.fontSize
            onClicked: editor.discardRecord()
        }
    }
}
