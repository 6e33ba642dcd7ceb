// The macro manager: the macro list (new, rename, delete), the selected
// macro's action list (record from the keyboard, edit through a context menu,
// change delays), the record options and the repeat count. Every change of
// the action list is saved at once and sent to every button of the current
// profile that plays the macro (the other profiles' buttons get it when their
// profile is written). Recorded delays are the real time between key events,
// read from the bridge's monotonic clock. The root shows it over the overlay `mask` with open(), forwards key
// events to detectKeyboard / detectInput while isInputting / isInsertting,
// and calls macroEditorFocus() on presses on the overlay. The editor holds
// the models and does the work; MacroListPanel, MacroActionPanel and
// MacroOptionsPanel show them and report the clicks.
import QtQuick
import "../basic/SceneHelpers.js" as Helpers
import "../basic"

Rectangle {
    id: editor

    property var keyCodes: null
    property Item mask: null
    // The button list, refreshed after a rename.
    property var keyMatrix: null
    property int areaWidth: 1000
    property int areaHeight: 640
    property string fontFamily
    property int fontSize: 12
    property color fontColor: "#ffffff"

    property bool isInputting: false
    property bool isInsertting: false
    // What the key capture has to tell while recording: that keys cannot be recorded, or only some.
    property string captureNote: ""
    property int tmpKeycodeUSB: 0
    property string tmpKeyString: ""
    property alias macroListModel: macroNumberModel
    // While recording: when the last recorded key event arrived, in
    // milliseconds of the bridge's monotonic clock.
    property real lastEventTime: 0
    property bool recording: false
    property var macroEditorLang: ["Macro Manager", "Macro", "Sequence", "Options", "Start Record",
        "Stop Record", "Rec Time", "Loops Timer", "New", "Delete", "OK", "Cancel", "Delete",
        "Insert Left Button", "Insert Middle Button", "Insert Right Button", "Insert Delay",
        "Insert Keys", "Cancel the record ?", ""]
    property var menuTexts: []

    property int selectedMacro: -1
    property int selectedAction: -1
    property int editingName: -1
    property int editingDelay: -1
    readonly property bool isRecording: recording
    readonly property int maxMacros: 100

    signal deleteMacroSignal(string macroName)

    width: 414
    height: 430
    visible: false
    color: Theme.dialogColor
    border.color: Theme.dialogBorder

    ListModel { id: macroNumberModel }
    ListModel { id: macroDataModel0 }

    MacroEncoder { id: encoder; keyCodes: editor.keyCodes }

    // ---- lists and store ----

    function init() {
        macroNumberModel.clear()
        macroDataModel0.clear()
        selectedMacro = -1
        selectedAction = -1
        var names = Helpers.dropPlaceholder(ui_View.getNameList(0), "loadermorvik")
        for (var i = 0; i < names.length; ++i)
            insertByIndex(String(names[i]), Number(ui_View.loadMacroIndex(names[i])), Number(ui_View.loadMacroType(names[i])))
        menuTexts = macroEditorLang.slice(12, 18)
    }

    function insertByIndex(name, no, type) {
        var at = 0
        while (at < macroNumberModel.count && macroNumberModel.get(at).no <= no)
            ++at
        macroNumberModel.insert(at, { macroName: name, no: no, macroType: type })
    }

    function currentName() {
        return selectedMacro < 0 ? "" : macroNumberModel.get(selectedMacro).macroName
    }

    function macroNames() {
        return Helpers.modelNames(macroNumberModel, "macroName")
    }

    function writeNames() {
        ui_View.updataNameList(0, macroNames())
    }

    // Fills `model` from stored action texts ("type,info", the repeat count
    // last) and returns the repeat count, or undefined for an empty file.
    // A delay longer than the mouse can play shows as the longest it plays.
    function fillActions(model, texts) {
        model.clear()
        for (var i = 0; i < texts.length - 1; ++i) {
            var type = Number(texts[i].charAt(0))
            var info = texts[i].substring(2)
            if (type === 0 && Number(info) > encoder.maxDelayMs)
                info = String(encoder.maxDelayMs)
            model.append({ type: type, info: info })
        }
        return texts.length > 0 ? texts[texts.length - 1] : undefined
    }

    function setRepeat(text) {
        if (text !== undefined)
            optionsPanel.repeatText = text
    }

    function repeatValue() {
        return Number(optionsPanel.repeatText)
    }

    function loadActions() {
        macroDataModel0.clear()
        selectedAction = -1
        if (selectedMacro >= 0)
            setRepeat(fillActions(macroDataModel0, ui_View.loadMacroIni(currentName())))
    }

    function selectMacro(index) {
        selectedMacro = index
        loadActions()
    }

    function actionTexts() {
        var texts = []
        for (var i = 0; i < macroDataModel0.count; ++i)
            texts.push(macroDataModel0.get(i).type + "," + macroDataModel0.get(i).info)
        return texts
    }

    function deCode(model) {
        return encoder.deCode(model, repeatValue())
    }

    function recordCount() {
        return encoder.recordCount(macroDataModel0)
    }

    function autoSave() {
        if (selectedMacro < 0)
            return
        var name = currentName()
        ui_View.saveMacroIni(name, actionTexts(), deCode(macroDataModel0), repeatValue())
        var buttons = ui_View.isMacroUse(name)
        for (var i = 1; i < buttons.length; ++i)
            sendMacro(Number(buttons[i]), name)
    }

    // The macro as stored, with its own repeat count; the macro on screen
    // and its repeat field stay as they are.
    function sendMacro(index, macroName) {
        ui_View.sendMacroData(encoder.encodeStored(ui_View.loadMacroIni(macroName)), index)
    }

    function newMacro() {
        if (macroNumberModel.count >= maxMacros)
            return
        var names = macroNames()
        var n = 0
        while (names.indexOf("Macro_" + n) >= 0)
            ++n
        var no = macroNumberModel.count
        macroNumberModel.append({ macroName: "Macro_" + n, no: no, macroType: 0 })
        selectedMacro = no
        ui_View.createMacroIni("Macro_" + n, no)
        loadActions()
        writeNames()
        listPanel.list.positionViewAtEnd()
    }

    function isValidName(text) {
        return text !== "" && text !== "." && text !== ".." && !/[\/\\:]/.test(text)
                && macroNames().indexOf(text) < 0
    }

    // The store refuses a name it cannot use as a file name (too long, for
    // one); the macro then keeps its name, as for a duplicate.
    function renameMacro(index, text) {
        if (!isValidName(text))
            return
        if (ui_View.modifyMacroName(macroNumberModel.get(index).macroName, text) !== true)
            return
        macroNumberModel.setProperty(index, "macroName", text)
        writeNames()
        if (keyMatrix)
            keyMatrix.refreashUI()
    }

    function deleteMacro() {
        var c = selectedMacro
        if (c < 0)
            return
        var name = currentName()
        deleteMacroSignal(name)
        ui_View.deleteMacroIni(name)
        macroDataModel0.clear()
        macroNumberModel.remove(c)
        selectedMacro = Math.min(c, macroNumberModel.count - 1)
        for (var i = c; i < macroNumberModel.count; ++i)
            macroNumberModel.setProperty(i, "no", macroNumberModel.get(i).no - 1)
        if (selectedMacro >= 0)
            loadActions()
        for (var j = 0; j < macroNumberModel.count; ++j)
            ui_View.setMacroIndex(macroNumberModel.get(j).macroName, macroNumberModel.get(j).no)
        writeNames()
    }

    // ---- recording ----

    function startRecord() {
        macroDataModel0.clear()
        selectedAction = -1
        recording = true
        isInputting = selectedMacro >= 0
    }

    function stopRecord() {
        recording = false
        isInputting = false
        autoSave()
    }

    function toggleRecord() {
        if (isRecording)
            stopRecord()
        else
            startRecord()
    }

    function keyName(usbCode) {
        return usbCode < 0xF0 ? keyCodes.keycodeTostr(usbCode) : keyCodes.mousecodeTostr(usbCode)
    }

    function detectKeyboard(isDown, usbCode) {
        if (recordCount() >= encoder.maxLength)
            return
        // The real time since the previous event, to the nearest 10 ms unit.
        var now = Number(ui_View.monotonicTime())
        if (macroDataModel0.count > 0 && optionsPanel.delayRecorded) {
            var gap = Math.min(Math.max(0, now - lastEventTime), encoder.maxDelayMs)
            macroDataModel0.append({ type: 0, info: String(Math.round(gap / 10) * 10) })
        }
        lastEventTime = now
        var type = (usbCode < 0xF0 ? 1 : 3) + (isDown ? 0 : 1)
        macroDataModel0.append({ type: type, info: keyName(usbCode) })
        actionPanel.list.positionViewAtEnd()
    }

    function detectInput(isDown, usbCode) {
        if (usbCode >= 0xF0)
            return
        tmpKeycodeUSB = usbCode
        tmpKeyString = keyCodes.keycodeTostr(usbCode)
    }

    // ---- editing the action list ----

    function hasRoom() {
        return recordCount() < encoder.maxLength
    }

    function insertButton(name) {
        if (!hasRoom())
            return
        var c = selectedAction
        if (c === macroDataModel0.count - 1) {
            macroDataModel0.append({ type: 3, info: name })
            macroDataModel0.append({ type: 4, info: name })
        } else {
            macroDataModel0.insert(c + 1, { type: 3, info: name })
            macroDataModel0.insert(c + 2, { type: 4, info: name })
        }
        autoSave()
    }

    function insertDelay() {
        if (!hasRoom())
            return
        macroDataModel0.insert(selectedAction, { type: 0, info: "50" })
        autoSave()
    }

    function openInsertKeys() {
        if (!hasRoom())
            return
        insertBox.visible = true
        isInsertting = true
    }

    // The pressed and released key stand before the selected action.
    function insertKeyOk() {
        insertBox.visible = false
        isInsertting = false
        if (tmpKeyString === "")
            return
        var c = selectedAction
        macroDataModel0.insert(c, { type: 1, info: tmpKeyString })
        macroDataModel0.insert(c + 1, { type: 2, info: tmpKeyString })
        selectedAction = c + 2
        autoSave()
    }

    function deleteAction() {
        macroDataModel0.remove(selectedAction)
        selectedAction = Math.min(selectedAction, macroDataModel0.count - 1)
        autoSave()
    }

    function macroMenuCmd(cmd) {
        switch (cmd) {
        case 0: deleteAction(); break
        case 1: insertButton("MS-L"); break
        case 2: insertButton("MS-M"); break
        case 3: insertButton("MS-R"); break
        case 4: insertDelay(); break
        case 5: openInsertKeys(); break
        }
    }

    // `at` is a point in `item`.
    function openMenu(index, item, at) {
        selectedAction = index
        var p = item.mapToItem(editor, at.x, at.y)
        actionMenu.openAt(p.x, p.y)
    }

    function endNameEdit() {
        var index = editingName
        if (index < 0)
            return
        editingName = -1
        renameMacro(index, listPanel.nameEditor.text)
    }

    function endDelayEdit() {
        var index = editingDelay
        if (index < 0)
            return
        editingDelay = -1
        if (/^\d+$/.test(actionPanel.delayEditor.text))
            macroDataModel0.setProperty(index, "info", String(Number(actionPanel.delayEditor.text)))
        autoSave()
    }

    function editName(index) {
        macroEditorFocus()
        editingName = index
        listPanel.nameEditor.text = macroNumberModel.get(index).macroName
        listPanel.nameEditor.selectAll()
        listPanel.nameEditor.forceActiveFocus()
    }

    function editDelay(index) {
        macroEditorFocus()
        editingDelay = index
        actionPanel.delayEditor.text = macroDataModel0.get(index).info
        actionPanel.delayEditor.forceActiveFocus()
    }

    function macroEditorFocus() {
        optionsPanel.endRepeatEdit()
        endNameEdit()
        endDelayEdit()
        actionMenu.visible = false
    }

    function repeatEdited() {
        if (optionsPanel.repeatText === "")
            optionsPanel.repeatText = "1"
        autoSave()
    }

    // ---- opening and closing ----

    function open() {
        Helpers.openDialog(editor, mask, areaWidth, areaHeight)
    }

    function closeOrAsk() {
        macroEditorFocus()
        if (isRecording)
            cancelBox.visible = true
        else
            Helpers.closeDialog(editor, mask)
    }

    function discardRecord() {
        cancelBox.visible = false
        Helpers.closeDialog(editor, mask)
        recording = false
        isInputting = false
        loadActions()
    }

    function clamp(v, highest) {
        return Helpers.clamp(v, highest)
    }

    // ---- layout ----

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
        model: macroNumberModel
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
        model: macroDataModel0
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
