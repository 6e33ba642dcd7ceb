// The macro manager's macro list: one row per macro (a click selects it, a
// double click renames it), the name editor over the row being renamed, and
// the New and Delete buttons below the list. The editor does the work.
import QtQuick
import "../basic"

Rectangle {
    id: panel

    property alias model: macroList.model
    property int selected: -1
    property int editingName: -1
    property string newText
    property string deleteText
    property string fontFamily
    property int fontSize: 12
    property alias list: macroList
    property alias nameEditor: nameEditor

    signal rowClicked(int index)
    signal rowDoubleClicked(int index)
    signal nameAccepted()
    signal newClicked()
    signal deleteClicked()

    width: 116
    height: 280
    color: "#e6e6e6"

    ListView {
        id: macroList
        objectName: "macroList"
        width: parent.width
        height: Math.min((count + 1) * 18, 265)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        delegate: Rectangle {
            objectName: "macro" + index
            width: macroList.width
            height: 18
            color: index === panel.selected ? Theme.button : macroArea.containsMouse ? "#999999" : "transparent"

            Text {
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                visible: index !== panel.editingName
                text: macroName
                font.family: panel.fontFamily
                font.pixelSize: panel.fontSize
                color: "#000000"
            }

            MouseArea {
                id: macroArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: panel.rowClicked(index)
                onDoubleClicked: panel.rowDoubleClicked(index)
            }
        }
    }

    TextInput {
        id: nameEditor
        objectName: "nameEditor"
        x: 4
        y: panel.editingName * 18 - macroList.contentY + 1
        width: macroList.width - 8
        height: 16
        visible: panel.editingName >= 0
        selectByMouse: true
        font.family: panel.fontFamily
        font.pixelSize: panel.fontSize
        color: "#000000"
        onAccepted: panel.nameAccepted()
    }

    DialogButton {
        objectName: "newButton"
        x: 0
        y: macroList.height + 9
        width: 58
        text: panel.newText
        fontFamily: panel.fontFamily
        fontSize: panel.fontSize
        onClicked: panel.newClicked()
    }

    DialogButton {
        objectName: "deleteButton"
        x: parent.width - width
        y: macroList.height + 9
        width: 58
        text: panel.deleteText
        fontFamily: panel.fontFamily
        fontSize: panel.fontSize
        onClicked: panel.deleteClicked()
    }
}
