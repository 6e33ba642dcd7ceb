// The button list: the 16 function codes of the current profile (four bytes
// each, a macro's byte 2 held as the plain macro slot) and one row per shown
// button. Every assignment goes through modifyData() and refreashUI(), which
// writes the whole set of 64 numbers to the mouse. A button that plays a macro
// always uses its own macro slot and knows its macro by name; when the whole
// profile is written (init(true)), every such button's macro goes to its slot.
import QtQuick
import "../basic"

Frame {
    id: keyMatrix

    readonly property int slotCount: 16
    readonly property int rowCount: 9
    readonly property int typeMacro: 0x09

    // The key-name tables (the root's KeyCodeString) and the mouse picture,
    // whose selectKey and keyCount the rows follow.
    property Item keyCodes: null
    property Item mouseView: null
    // The selected fire-mode name, shown for fire-mode keys.
    property string fireModeName

    property var keyMatrixLang: ["Macro: ", "Deactivated", "Keyboard Key-", "Button Assignment",
                                 "Button ", "Fire Key", "", "", "", ""]
    readonly property var defalutValue: ["0100f000", "0100f100", "0100f200", "0100f400", "0100f300",
                                         "07000100", "07000200", "00000000", "00000000", "00000000",
                                         "00000000", "00000000", "00000000", "00000000",
                                         "04000100", "04000200"]
    property var modKeys: defaultSlots()
    property var rowNames: []

    MacroEncoder { id: encoder; keyCodes: keyMatrix.keyCodes }

    signal clickKeyMatrix(int index)
    signal enterBtn(int index)
    signal leaveBtn(int index)

    title: keyMatrixLang[3]
    bodyHeight: 141

    function hexToBytes(hex) {
        var bytes = []
        for (var i = 0; i < 4; ++i)
            bytes.push(parseInt(hex.substr(2 * i, 2), 16))
        return bytes
    }

    function bytesToHex(bytes) {
        var hex = ""
        for (var i = 0; i < 4; ++i)
            hex += (bytes[i] < 16 ? "0" : "") + bytes[i].toString(16)
        return hex
    }

    function makeSlot(bytes, text) {
        return { keyCode0: bytes[0], keyCode1: bytes[1], keyCode2: bytes[2], keyCode3: bytes[3], keyText: text,
                 macroName: "" }
    }

    function slotBytes(slot) {
        return [slot.keyCode0, slot.keyCode1, slot.keyCode2, slot.keyCode3]
    }

    function defaultSlots() {
        var slots = []
        for (var i = 0; i < slotCount; ++i)
            slots.push(makeSlot(hexToBytes(defalutValue[i]), ""))
        return slots
    }

    function isLeftButton(slot) {
        return slot.keyCode0 === 0x01 && slot.keyCode2 === 0xF0
    }

    function keyCodetoText(tmp0, tmp1, tmp2, tmp3) {
        if (tmp0 === typeMacro)
            return keyMatrixLang[0] + ui_View.getMacroKey(tmp2)
        if (tmp0 === 0x08)
            return "Fn" + " ( " + fireModeName + " ) "
        if (tmp0 === 0 && tmp1 === 0 && tmp2 === 0 && tmp3 === 0)
            return keyMatrixLang[1]
        if (tmp0 === 0 && tmp1 === 0 && tmp3 === 0)
            return keyMatrixLang[2] + keyCodes.keycodeTostr(tmp2)
        if (tmp0 === 0x0A && tmp1 === 0xF0)
            return keyMatrixLang[5]
        var table = language === 1 ? keyCodes.mouseData2str1 : keyCodes.mouseData2str
        var name = table[bytesToHex([tmp0, tmp1, tmp2, tmp3])]
        return name === undefined ? "" : name
    }

    function slotText(slot) {
        if (slot.keyCode0 === typeMacro)
            return keyMatrixLang[0] + slot.macroName
        return keyCodetoText(slot.keyCode0, slot.keyCode1, slot.keyCode2, slot.keyCode3)
    }

    // The 64 numbers of the set, a macro's slot + 1 as the mouse takes it.
    function matrixList(slots) {
        var list = []
        for (var i = 0; i < slotCount; ++i) {
            var bytes = slotBytes(slots[i])
            if (bytes[0] === typeMacro)
                bytes[2] += 1
            list = list.concat(bytes)
        }
        return list
    }

    function relabel(slots) {
        for (var i = 0; i < slotCount; ++i) {
            slots[i].macroName = slots[i].keyCode0 === typeMacro ? String(ui_View.getMacroKey(i)) : ""
            slots[i].keyText = slotText(slots[i])
        }
        modKeys = slots
    }

    // Every button of the set that plays a macro gets it in its slot.
    function sendMacros(slots) {
        for (var i = 0; i < slotCount; ++i) {
            if (slots[i].keyCode0 === typeMacro)
                ui_View.sendMacroData(encoder.encodeStored(ui_View.loadMacroIni(slots[i].macroName)), i)
        }
    }

    function init(isSendData) {
        var names = []
        for (var r = 0; r < rowCount; ++r)
            names.push(keyMatrixLang[4] + (r + 1))
        rowNames = names
        var slots = []
        for (var i = 0; i < slotCount; ++i) {
            var bytes = ui_View.getKeydefine(i).map(Number)
            while (bytes.length < 4)
                bytes.push(0)
            // Its own slot, whatever slot number an older file holds.
            if (bytes[0] === typeMacro)
                bytes[2] = i
            slots.push(makeSlot(bytes, ""))
        }
        relabel(slots)
        if (isSendData) {
            ui_View.mouseSetKeyMatrix(matrixList(slots))
            sendMacros(slots)
        }
    }

    function leftButtonCount() {
        return modKeys.filter(isLeftButton).length
    }

    function modifyData(index, tmp0, tmp1, tmp2, tmp3) {
        if (index < 0 || index >= slotCount)
            return
        if (isLeftButton(modKeys[index]) && leftButtonCount() < 2)
            return
        var slots = modKeys.slice()
        slots[index] = makeSlot([tmp0, tmp1, tmp2, tmp3], slots[index].keyText)
        modKeys = slots
    }

    function refreashUI() {
        var slots = modKeys.slice()
        relabel(slots)
        ui_View.mouseSetKeyMatrix(matrixList(slots))
    }

    // One assignment: a code of eight hexadecimal digits for slot `index`.
    function assignCode(index, menuStr) {
        var bytes = hexToBytes(menuStr)
        modifyData(index, bytes[0], bytes[1], bytes[2], bytes[3])
        refreashUI()
    }

    // Every button that plays the deleted macro, shown or not, gets its default.
    function deleteMacroProc(macroName) {
        for (var r = 0; r < slotCount; ++r) {
            if (modKeys[r].keyCode0 === typeMacro && modKeys[r].macroName === macroName)
                assignCode(r, defalutValue[r])
        }
    }

    function getx(index) {
        return 249
    }

    function gety(index) {
        return index >= 0 && index <= 7 ? 131 + 21 * index : 299
    }

    function rowSelected(index) {
        return mouseView !== null && mouseView.selectKey === index
    }

    Column {
        objectName: "rows"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 7
        spacing: 4

        Repeater {
            model: keyMatrix.rowCount

            Row {
                objectName: "row" + index
                visible: keyMatrix.mouseView !== null && keyMatrix.mouseView.keyCount > index
                spacing: 4

                Rectangle {
                    width: 86
                    height: 17
                    color: "#161616"
                    border.width: 1
                    border.color: "#626262"
                    Text {
                        objectName: "rowName" + index
                        anchors.centerIn: parent
                        text: keyMatrix.rowNames[index] || ""
                        font.family: keyMatrix.fontFamily
                        font.pixelSize: keyMatrix.fontMinSize
                        color: keyMatrix.fontColor
                    }
                }

                Rectangle {
                    objectName: "valueBox" + index
                    width: 130
                    height: 17
                    color: keyMatrix.rowSelected(index) || valueArea.containsMouse ? Theme.accent : "#7d7d7d"
                    Text {
                        objectName: "rowValue" + index
                        anchors.centerIn: parent
                        text: keyMatrix.modKeys[index].keyText
                        font.family: keyMatrix.fontFamily
                        font.pixelSize: keyMatrix.fontMinSize
                        color: keyMatrix.fontColor
                    }
                    MouseArea {
                        id: valueArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onEntered: keyMatrix.enterBtn(index)
                        onExited: keyMatrix.leaveBtn(index)
                        onClicked: {
                            if (keyMatrix.mouseView)
                                keyMatrix.mouseView.selectKey = index
                            keyMatrix.clickKeyMatrix(index)
                        }
                    }
                }
            }
        }
    }
}
