// The profile page: the list of the user's profiles by name, with New, Delete
// and a context menu (Delete, Edit, Copy, Load, Save). The names are kept by
// the bridge as name list 2, each name followed by its profile number as one
// digit. Selecting a row only reports `changeProfile`; the root writes the
// profile to the mouse once the page is closed (`closeUI`).
import QtQuick
import "../basic/SceneHelpers.js" as Helpers
import "../basic"

Rectangle {
    id: page

    property int profileNo: -1
    property bool isEdit: false
    property int editRow: -1
    property string editText
    readonly property int maxRows: 6
    readonly property int maxSuffix: 12
    readonly property string placeholder: "loadermorvik"
    property alias currentRow: profileList.currentIndex
    property alias profileModel: profileDataModel0
    property alias menuVisible: contextMenu.visible

    property var mainLang: []
    property int language: 1
    property string fontFamily
    property int fontNormalSize: 12
    property color fontColor: "#ffffff"
    // The overlay beneath the page, the macro editor (sendMacro, init,
    // macroListModel) and the settings panels, in the order they are written.
    property Item mask: null
    property var macroEditor: null
    property var settingsPanels: []

    signal changeProfile(int tmpProfileNo)
    signal closeUI()
    signal listViewFocus()
    signal doubleClick()

    width: 264
    height: 599
    color: "#1a1a1a"
    border.width: 1
    border.color: "#3a3a3a"
    visible: false

    onListViewFocus: commitRename()
    onDoubleClick: startRename()

    function langText(index) {
        return mainLang && index < mainLang.length ? mainLang[index] : ""
    }

    // Stored entries without the placeholder of a one-entry list.
    function storedEntries() {
        var entries = []
        var stored = ui_View.getNameList(2)
        for (var i = 0; i < stored.length; ++i)
            entries.push(String(stored[i]))
        if (entries.length === 2 && entries[1] === placeholder)
            entries.pop()
        return entries
    }

    // Entries with a number outside 0 to 5, or a number already listed, are
    // skipped; an empty list starts with one profile, number 0.
    function fillList(entries) {
        profileDataModel0.clear()
        for (var i = 0; i < entries.length; ++i) {
            var no = Number(entries[i].slice(-1))
            if (entries[i].length > 0 && no >= 0 && no < maxRows && rowOfNumber(no) < 0)
                profileDataModel0.append({ profileName: entries[i].slice(0, -1), profileNo: no })
        }
        if (profileDataModel0.count === 0)
            profileDataModel0.append({ profileName: "Standard", profileNo: 0 })
    }

    function init() {
        contextMenu.rows = mainLang ? mainLang.slice(21, 26) : []
        fillList(storedEntries())
        currentRow = Math.max(0, rowOfNumber(profileNo))
        if (language === 0) {
            profileDataModel0.setProperty(0, "profileName", "Standard")
            storeList()
        }
    }

    function rowOfNumber(no) {
        for (var i = 0; i < profileDataModel0.count; ++i)
            if (profileDataModel0.get(i).profileNo === no)
                return i
        return -1
    }

    function hasName(name) {
        for (var i = 0; i < profileDataModel0.count; ++i)
            if (profileDataModel0.get(i).profileName === name)
                return true
        return false
    }

    function freeNumber() {
        for (var no = 0; no < maxRows; ++no)
            if (rowOfNumber(no) < 0)
                return no
        return maxRows
    }

    function freeName(prefix, suffix) {
        for (var k = 0; k < maxSuffix; ++k)
            if (!hasName(prefix + k + suffix))
                return prefix + k + suffix
        return prefix + maxSuffix + suffix
    }

    function storeList() {
        var names = []
        for (var i = 0; i < profileDataModel0.count; ++i) {
            var row = profileDataModel0.get(i)
            names.push(row.profileName + row.profileNo)
        }
        ui_View.updataNameList(2, names)
    }

    function currentNumber() {
        return profileDataModel0.get(currentRow).profileNo
    }

    function selectRow(row) {
        currentRow = row
        changeProfile(currentNumber())
    }

    // Appends a row with the lowest free number, makes it current and stores
    // the list; returns the row's number.
    function appendRow(name) {
        var no = freeNumber()
        profileDataModel0.append({ profileName: name, profileNo: no })
        currentRow = profileDataModel0.count - 1
        storeList()
        return no
    }

    function newProfile() {
        if (profileDataModel0.count >= maxRows)
            return
        profileEditorFocus()
        ui_View.resetProfile(appendRow(freeName("profile_", "")))
        changeProfile(currentNumber())
    }

    function copyCurrent() {
        if (profileDataModel0.count >= maxRows)
            return
        var source = currentNumber()
        var name = freeName(profileDataModel0.get(currentRow).profileName + "(", ")")
        ui_View.copyProfile(freeNumber(), source)
        appendRow(name)
        changeProfile(currentNumber())
    }

    function deleteCurrent() {
        if (profileDataModel0.count <= 1)
            return
        profileEditorFocus()
        var row = currentRow
        profileDataModel0.remove(row)
        currentRow = Math.min(row, profileDataModel0.count - 1)
        storeList()
        changeProfile(currentNumber())
    }

    // Buttons that run macros get their macros again, whatever the import did.
    // Each button plays the macro named under its own index.
    function resendMacros() {
        for (var i = 0; i < 16; ++i) {
            var code = ui_View.getKeydefine(i)
            if (code.length > 2 && Number(code[0]) === 0x09 && macroEditor)
                macroEditor.sendMacro(i, ui_View.getMacroKey(i))
        }
    }

    // Only a file taken in brings macros: a cancelled or refused import
    // leaves the stored macros as they are. A taken file's macros reach the
    // mouse with the button list's whole-set write.
    function importProfile() {
        var ok = ui_View.loadProfile(profileNo)
        if (!ok) {
            resendMacros()
            return
        }
        ui_View.loadProfileMacroData(profileNo)
        for (var i = 0; i < settingsPanels.length; ++i)
            settingsPanels[i].init(true)
        if (macroEditor)
            macroEditor.init()
    }

    function macroNames() {
        var names = []
        var list = macroEditor ? macroEditor.macroListModel : null
        for (var i = 0; list && i < list.count; ++i)
            names.push(list.get(i).macroName)
        return names
    }

    function exportProfile() {
        ui_View.saveProfile(profileNo, macroNames())
    }

    function menuCmd(row) {
        [deleteCurrent, startRename, copyCurrent, importProfile, exportProfile][row]()
    }

    function startRename() {
        editRow = currentRow
        editText = profileDataModel0.get(editRow).profileName
        isEdit = true
    }

    function commitRename() {
        if (!isEdit)
            return
        isEdit = false
        // An empty name would be an invisible row: refused like a taken one.
        if (editRow < profileDataModel0.count && editText.trim() !== "" && !hasName(editText)) {
            profileDataModel0.setProperty(editRow, "profileName", editText)
            storeList()
        }
    }

    function profileEditorFocus() {
        commitRename()
        contextMenu.visible = false
        bindingPanel.closeMenu()
    }

    function rowClicked(row, button, point) {
        selectRow(row)
        profileEditorFocus()
        if (button === Qt.RightButton) {
            var p = page.mapFromItem(profileList, point.x, point.y)
            contextMenu.x = p.x
            contextMenu.y = p.y + 3
            contextMenu.visible = true
        }
    }

    function close() {
        profileEditorFocus()
        Helpers.closeDialog(page, mask)
        closeUI()
    }

    ListModel { id: profileDataModel0 }

    // The backdrop takes every click; one on empty space ends renaming.
    MouseArea {
        anchors.fill: parent
        onPressed: page.profileEditorFocus()
    }

    Rectangle {
        x: 1
        y: 1
        width: page.width - 2
        height: 30
        color: "#1e1e1e"
    }

    Text {
        objectName: "titleText"
        x: 10
        y: 9
        text: page.langText(19)
        font.family: page.fontFamily
        font.pixelSize: page.fontNormalSize
        font.bold: true
        color: page.fontColor
    }

    Item {
        objectName: "closeButton"
        x: 240
        y: 12
        width: 10
        height: 10
        Repeater {
            model: [45, -45]
            Rectangle {
                anchors.centerIn: parent
                width: 13
                height: 2
                rotation: modelData
                color: closeArea.containsMouse ? "#fd4f00" : "#ffffff"
            }
        }
        MouseArea {
            id: closeArea
            objectName: "closeArea"
            anchors.fill: parent
            anchors.margins: -3
            hoverEnabled: true
            onClicked: page.close()
        }
    }

    Item {
        objectName: "listArea"
        x: 0
        y: 31
        width: 263
        height: Math.min((profileDataModel0.count + 1) * 18, 544)
        clip: true

        MouseArea {
            anchors.fill: parent
            onPressed: page.profileEditorFocus()
        }

        ListView {
            id: profileList
            objectName: "profileList"
            anchors.fill: parent
            model: profileDataModel0
            interactive: false
            currentIndex: -1
            delegate: Rectangle {
                id: row
                objectName: "profileRow" + index
                required property int index
                required property string profileName
                readonly property bool editing: page.isEdit && page.editRow === index
                width: 263
                height: 18
                color: index === page.currentRow ? "#7d7d7d" : rowArea.containsMouse ? "#999999" : "transparent"

                Text {
                    objectName: "nameText"
                    x: 9
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !row.editing
                    text: row.profileName
                    font.family: page.fontFamily
                    font.pixelSize: page.fontNormalSize
                    color: page.fontColor
                }

                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    onClicked: function (mouse) {
                        page.rowClicked(row.index, mouse.button, mapToItem(profileList, mouse.x, mouse.y))
                    }
                    onDoubleClicked: page.doubleClick()
                }

                TextInput {
                    objectName: "nameInput"
                    x: 9
                    width: parent.width - 18
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.editing
                    font.family: page.fontFamily
                    font.pixelSize: page.fontNormalSize
                    color: page.fontColor
                    selectionColor: "#fd4f00"
                    selectByMouse: true
                    onVisibleChanged: {
                        if (!visible)
                            return
                        text = page.editText
                        selectAll()
                        forceActiveFocus()
                    }
                    onTextEdited: page.editText = text
                    onAccepted: page.listViewFocus()
                }
            }
        }
    }

    component PageButton: Item {
        id: button
        property string text
        property bool plus
        signal clicked()
        width: 80
        height: 14
        Rectangle {
            id: glyph
            width: 12
            height: 12
            anchors.verticalCenter: parent.verticalCenter
            radius: 6
            color: buttonArea.containsMouse ? "#fd4f00" : "#7d7d7d"
            Rectangle { anchors.centerIn: parent; width: 8; height: 2; color: "#ffffff" }
            Rectangle { anchors.centerIn: parent; width: 2; height: 8; color: "#ffffff"; visible: button.plus }
        }
        Text {
            x: glyph.width + 6
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            font.family: page.fontFamily
            font.pixelSize: page.fontNormalSize
            font.bold: true
            color: page.fontColor
        }
        MouseArea {
            id: buttonArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.clicked()
        }
    }

    // The applications the selected profile follows.
    AppBindingPanel {
        id: bindingPanel
        objectName: "bindingPanel"
        x: 0
        y: 400
        profile: page.profileNo
        language: page.language
        fontFamily: page.fontFamily
        fontNormalSize: page.fontNormalSize
        fontColor: page.fontColor
    }

    PageButton {
        objectName: "newButton"
        x: 40
        y: 580
        plus: true
        text: page.langText(20)
        onClicked: page.newProfile()
    }

    PageButton {
        objectName: "deleteButton"
        x: 175
        y: 580
        text: page.langText(21)
        onClicked: page.deleteCurrent()
    }

    AskMenu {
        id: contextMenu
        objectName: "contextMenu"
        height: 105
        fontFamily: page.fontFamily
        fontSize: page.fontNormalSize
        fontColor: page.fontColor
        onChosen: function (row) { page.menuCmd(row) }
    }
}
