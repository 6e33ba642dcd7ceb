// The macro manager: the macro list (new, rename, delete), the selected
// macro's action list (record from the keyboard, edit through a context menu,
// change delays), the record options and the repeat count. Every change of
// the action list is saved at once and sent to every button of the current
// profile that plays the macro (the other profiles' buttons get it when their
// profile is written). Recorded delays are the real time between key events,
// read from the bridge's monotonic clock. The root shows it over the overlay `mask` with open(), forwards key
// events to detectKeyboard / detectInput while isInputting / isInsertting,
// and calls macroEditorFocus() on presses on the overlay. The editor holds
// the models and does the work; what it shows (MacroEditorView, with
// MacroListPanel, MacroActionPanel and MacroOptionsPanel) is created the
// first time the manager is shown, and stays. Until then the functions that
// only change what is shown have nothing to change, and the repeat count of
// the selected macro waits in `repeatText`.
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
    property alias actionModel: macroDataModel0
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
    // The repeat field's text while the view does not exist yet.
    property string repeatText: "1"
    // What the manager shows, once it has been shown; null before.
    readonly property var view: viewLoader.item

    signal deleteMacroSignal(string macroName)

    width: 414
    height: 430
    visible: false
    color: Theme.dialogColor
    border.color: Theme.dialogBorder

    ListModel { id: macroNumberModel }
    ListModel { id: macroDataModel0 }

    MacroEncoder { id: encoder; keyCodes: editor.keyCodes }

    Loader {
        id: viewLoader
        objectName: "viewLoader"
        anchors.fill: parent
        onLoaded: editor.view.optionsPanel.repeatText = editor.repeatText
    }

    onVisibleChanged: {
        if (visible)
            createView()
    }

    // Creates what the manager shows, the first time only, and returns it.
    function createView() {
        if (viewLoader.status === Loader.Null)
            viewLoader.setSource("MacroEditorView.qml", { editor: editor })
        return view
    }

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
        if (text === undefined)
            return
        if (view)
            view.optionsPanel.repeatText = text
        else
            repeatText = text
    }

    function repeatValue() {
        return Number(view ? view.optionsPanel.repeatText : repeatText)
    }

    // "Rec Time" is off until the user ticks it.
    function delayRecorded() {
        return view ? view.optionsPanel.delayRecorded : false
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
        if (view)
            view.listPanel.list.positionViewAtEnd()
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
        if (macroDataModel0.count > 0 && delayRecorded()) {
            var gap = Math.min(Math.max(0, now - lastEventTime), encoder.maxDelayMs)
            macroDataModel0.append({ type: 0, info: String(Math.round(gap / 10) * 10) })
        }
        lastEventTime = now
        var type = (usbCode < 0xF0 ? 1 : 3) + (isDown ? 0 : 1)
        macroDataModel0.append({ type: type, info: keyName(usbCode) })
        if (view)
            view.actionPanel.list.positionViewAtEnd()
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
        createView().insertBox.visible = true
        isInsertting = true
    }

    // The pressed and released key stand before the selected action.
    function insertKeyOk() {
        if (view)
            view.insertBox.visible = false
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
        createView().actionMenu.openAt(p.x, p.y)
    }

    function endNameEdit() {
        var index = editingName
        if (index < 0)
            return
        editingName = -1
        renameMacro(index, view.listPanel.nameEditor.text)
    }

    function endDelayEdit() {
        var index = editingDelay
        if (index < 0)
            return
        editingDelay = -1
        var text = view.actionPanel.delayEditor.text
        if (/^\d+$/.test(text))
            macroDataModel0.setProperty(index, "info", String(Number(text)))
        autoSave()
    }

    function editName(index) {
        macroEditorFocus()
        var field = createView().listPanel.nameEditor
        editingName = index
        field.text = macroNumberModel.get(index).macroName
        field.selectAll()
        field.forceActiveFocus()
    }

    function editDelay(index) {
        macroEditorFocus()
        var field = createView().actionPanel.delayEditor
        editingDelay = index
        field.text = macroDataModel0.get(index).info
        field.forceActiveFocus()
    }

    function macroEditorFocus() {
        if (view)
            view.optionsPanel.endRepeatEdit()
        endNameEdit()
        endDelayEdit()
        if (view)
            view.actionMenu.visible = false
    }

    // Only the options panel calls this, so the view exists.
    function repeatEdited() {
        if (view.optionsPanel.repeatText === "")
            view.optionsPanel.repeatText = "1"
        autoSave()
    }

    // ---- opening and closing ----

    function open() {
        createView()
        Helpers.openDialog(editor, mask, areaWidth, areaHeight)
    }

    function closeOrAsk() {
        macroEditorFocus()
        if (isRecording)
            createView().cancelBox.visible = true
        else
            Helpers.closeDialog(editor, mask)
    }

    function discardRecord() {
        if (view)
            view.cancelBox.visible = false
        Helpers.closeDialog(editor, mask)
        recording = false
        isInputting = false
        loadActions()
    }

    function clamp(v, highest) {
        return Helpers.clamp(v, highest)
    }
}
