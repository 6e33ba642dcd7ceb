// The wheel's scroll amount stored with the profile: a number of lines (1 to
// 100) or one screen per notch (1000). The root writes linesChange with
// writeLines(), and follows the lines input's focus through inputFocusChange
// so that a click elsewhere can take the focus away (textInputFocus = false).
// Where the desktop has no scroll-lines setting of its own, a note says that
// the value is kept for the mouse's profile only.
import QtQuick
import "../basic"

Frame {
    id: scrollRate

    property int lines: 0
    property bool oneScreen: false
    // Whether the desktop applies the value; asked once per init().
    property bool desktopLines: true
    property alias textInputFocus: input.focus
    readonly property int oneScreenLines: 1000

    signal linesChange(int linesValue)
    signal clickScrollRate()
    signal inputFocusChange(bool hasFocus)

    title: langText(12)
    bodyHeight: 128

    function writeLines(v) {
        ui_View.setVerticalScrollLines(v)
        lines = v
    }

    function init(isSendData) {
        desktopLines = ui_View.hasDesktopScrollLines()
        lines = ui_View.getVerticalScrollLines()
        oneScreen = lines === oneScreenLines
        if (!oneScreen)
            input.text = String(lines)
        if (isSendData)
            writeLines(lines)
    }

    // An empty or non-positive entry reads as 1.
    function inputLines() {
        var n = parseInt(input.text, 10)
        if (isNaN(n) || n < 1) {
            input.text = "1"
            return 1
        }
        return n
    }

    function stepInput(delta) {
        var n = parseInt(input.text, 10)
        if (isNaN(n) || n < 1)
            input.text = "1"
        else if (n + delta >= 1 && n + delta <= 100)
            input.text = String(n + delta)
    }

    function chooseRows() {
        oneScreen = false
        linesChange(inputLines())
        clickScrollRate()
    }

    function chooseOneScreen() {
        oneScreen = true
        clickScrollRate()
        linesChange(oneScreenLines)
    }

    RadioOption {
        id: rowsRadio
        objectName: "rowsRadio"
        x: 24
        y: 16
        checked: !scrollRate.oneScreen
        text: scrollRate.langText(15)
        fontFamily: scrollRate.fontFamily
        fontSize: scrollRate.fontNormalSize
        fontColor: scrollRate.fontColor
        onClicked: scrollRate.chooseRows()
    }

    Rectangle {
        id: field
        x: rowsRadio.x + rowsRadio.width + 16
        y: rowsRadio.y - 1
        width: 50
        height: 14
        radius: 2
        color: "#000000"
        border.color: input.activeFocus ? Theme.accent : "#535353"

        TextInput {
            id: input
            objectName: "linesInput"
            width: 37
            height: parent.height
            horizontalAlignment: TextInput.AlignHCenter
            verticalAlignment: TextInput.AlignVCenter
            text: "1"
            maximumLength: 3
            validator: IntValidator { bottom: 1; top: 100 }
            font.family: scrollRate.fontFamily
            font.pixelSize: scrollRate.fontMinSize
            color: scrollRate.fontColor
            selectByMouse: true
            onActiveFocusChanged: {
                if (!activeFocus)
                    scrollRate.linesChange(scrollRate.inputLines())
                scrollRate.inputFocusChange(activeFocus)
            }
            Keys.onReturnPressed: focus = false
            Keys.onEnterPressed: focus = false
        }

        ArrowButton {
            objectName: "upArrow"
            x: 40
            y: 0
            up: true
            onClicked: scrollRate.stepInput(1)
        }

        ArrowButton {
            objectName: "downArrow"
            x: 40
            y: 6
            up: false
            onClicked: scrollRate.stepInput(-1)
        }
    }

    RadioOption {
        objectName: "screenRadio"
        x: 24
        y: rowsRadio.y + 12 + 18
        checked: scrollRate.oneScreen
        text: scrollRate.langText(16)
        fontFamily: scrollRate.fontFamily
        fontSize: scrollRate.fontNormalSize
        fontColor: scrollRate.fontColor
        onClicked: scrollRate.chooseOneScreen()
    }

    Text {
        objectName: "profileOnlyNote"
        x: 24
        y: 78
        width: 242 - 2 * x
        visible: !scrollRate.desktopLines
        wrapMode: Text.WordWrap
        maximumLineCount: 3
        elide: Text.ElideRight
        text: scrollRate.langText(32)
        font.family: scrollRate.fontFamily
        font.pixelSize: scrollRate.fontMinSize
        color: "#a8a8a8"
    }
}
