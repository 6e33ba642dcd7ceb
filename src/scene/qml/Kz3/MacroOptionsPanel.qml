// The macro manager's record options: the record button with the key
// capture's note below it, whether delays are recorded, and the repeat count
// (editable while "Loops Timer" is checked, back to 1 when it is cleared).
// The editor does the work.
import QtQuick
import "../basic"

Item {
    id: panel

    property string recordText
    property string delayText
    property string loopsText
    property string captureNote
    property string fontFamily
    property int fontSize: 12
    property color fontColor: "#ffffff"
    property alias delayRecorded: delayRecord.checked
    property alias repeatText: countRecordInput.text

    signal recordClicked()
    signal delayClicked()
    signal repeatEdited()

    width: 118
    height: 256

    // Ends an edit of the repeat count.
    function endRepeatEdit() {
        if (countRecordInput.activeFocus)
            countRecordInput.focus = false
    }

    DialogButton {
        objectName: "recordButton"
        x: (panel.width - width) / 2
        y: 0
        width: 89
        height: 24
        text: panel.recordText
        fontFamily: panel.fontFamily
        fontSize: panel.fontSize
        onClicked: panel.recordClicked()
    }

    Text {
        objectName: "captureNote"
        x: 4
        y: 24 + 8
        width: panel.width - 8
        visible: text !== ""
        text: panel.captureNote
        wrapMode: Text.WordWrap
        font.family: panel.fontFamily
        font.pixelSize: panel.fontSize - 2
        color: "#ff9a7a"
    }

    MacroCheck {
        id: delayRecord
        objectName: "delayRecord"
        x: 18
        y: 164
        text: panel.delayText
        fontFamily: panel.fontFamily
        fontSize: panel.fontSize
        fontColor: panel.fontColor
        onClicked: panel.delayClicked()
    }

    MacroCheck {
        id: countRecord
        objectName: "countRecord"
        x: 18
        y: delayRecord.y + 14 + 6
        text: panel.loopsText
        fontFamily: panel.fontFamily
        fontSize: panel.fontSize
        fontColor: panel.fontColor
        onCheckedChanged: {
            if (!checked)
                countRecordInput.text = "1"
        }
    }

    Rectangle {
        x: 18
        y: 242
        width: 82
        height: 14
        radius: 2
        color: countRecord.checked ? "#221815" : "#ffffff"

        TextInput {
            id: countRecordInput
            objectName: "countRecordInput"
            anchors.fill: parent
            anchors.leftMargin: 3
            text: "1"
            enabled: countRecord.checked
            validator: IntValidator { bottom: 0; top: 65535 }
            font.family: panel.fontFamily
            font.pixelSize: panel.fontSize - 2
            color: countRecord.checked ? panel.fontColor : "#000000"
            onActiveFocusChanged: {
                if (!activeFocus)
                    panel.repeatEdited()
            }
        }
    }
}
