// The fire-mode manager: a list of named fire-mode records (trigger key,
// interval, X/Y deviation per shot, number of runs) kept in the bridge's
// fire-mode store. New, Delete and a rename are stored at once; field edits
// stay in the rows until OK stores every row. The name of the record selected
// for the mouse (`selectGunName`) labels the fire-mode keys of the button list.
import QtQuick
import "../basic/SceneHelpers.js" as Helpers
import "../basic"

Rectangle {
    id: gun

    // The overlay shown beneath the dialog, and the area the dialog stays inside.
    property Item mask: null
    property int areaWidth: 1000
    property int areaHeight: 640

    property var gunControlLang: ["Gun Manager", "Name", "Auxiliary Setting", "Trigger Key", "Interval Times(MS)",
                                  "Deviation", "Run Times", "Unlimited", "New", "Delete", "OK", "Cancel", "", "", ""]
    property string fontFamily
    property int fontSize: 12
    property color fontColor: "#ffffff"

    property string selectGunName
    property int currentGun: -1
    property int editingName: -1
    readonly property int maxGunNames: 100
    readonly property string defaultKey: "L-Click"
    // A one-name list comes back from the name file padded with this entry.
    readonly property string listPadding: "loadermorvik"

    property alias gunModel: gunModel

    width: 453
    height: 434
    visible: false
    color: Theme.dialogColor
    border.width: 1
    border.color: Theme.dialogBorder

    ListModel {
        id: gunModel
    }

    // ---- store ----

    function gunNames() {
        return Helpers.modelNames(gunModel, "gunName")
    }

    function hasName(name) {
        return gunNames().indexOf(name) >= 0
    }

    function storeNames() {
        ui_View.updataNameList(1, gunNames())
    }

    function rowList(index) {
        var row = gunModel.get(index)
        return [row.gunName, row.gunKey, row.gunPeriod, row.gunX, row.gunY, row.gunTimes]
    }

    function numberOr(text, fallback) {
        var value = parseInt(String(text), 10)
        return isNaN(value) ? fallback : value
    }

    // A typed number, the fallback for none, kept within the field's range.
    function fieldNumber(text, fallback, lowest, highest) {
        return Math.max(lowest, Math.min(highest, numberOr(text, fallback)))
    }

    function appendRow(name, key, period, x, y, times) {
        gunModel.append({ gunName: name, gunKey: key, gunPeriod: period, gunX: x, gunY: y, gunTimes: times })
    }

    function init() {
        gunModel.clear()
        var names = Helpers.dropPlaceholder(ui_View.getNameList(1), listPadding)
        for (var i = 0; i < names.length; ++i) {
            var name = String(names[i])
            if (name === "")
                continue
            var data = ui_View.getGunData(name)
            appendRow(name, data.length > 0 ? String(data[0]) : defaultKey,
                      data.length > 1 ? numberOr(data[1], 10) : 10,
                      data.length > 2 ? numberOr(data[2], 0) : 0,
                      data.length > 3 ? numberOr(data[3], 0) : 0,
                      data.length > 4 ? numberOr(data[4], 0) : 0)
        }
        var selected = ui_View.getselectGun(0)
        if (selected !== undefined && String(selected) !== "")
            selectGunName = String(selected)
        selectGun(gunModel.count > 0 ? 0 : -1)
    }

    // ---- list ----

    function selectGun(index) {
        currentGun = index
        showRecord()
    }

    function showRecord() {
        var has = currentGun >= 0 && currentGun < gunModel.count
        var row = has ? gunModel.get(currentGun) : null
        keyField.text = has ? row.gunKey : ""
        periodField.text = has ? String(row.gunPeriod) : ""
        xField.text = has ? String(row.gunX) : ""
        yField.text = has ? String(row.gunY) : ""
        timesField.text = has ? String(row.gunTimes) : ""
        runTimes.checked = has && row.gunTimes !== 0
    }

    function newGun() {
        gunControlFocus()
        for (var k = 0; k < maxGunNames; ++k) {
            var name = "Gun" + k
            if (hasName(name))
                continue
            appendRow(name, defaultKey, 10, 0, -10, 0)
            ui_View.saveGundata([name, defaultKey, 10, 0, 0, 0])
            storeNames()
            selectGun(gunModel.count - 1)
            gunList.positionViewAtEnd()
            return
        }
    }

    function deleteGun() {
        gunControlFocus()
        if (currentGun < 0 || currentGun >= gunModel.count)
            return
        var name = gunModel.get(currentGun).gunName
        gunModel.remove(currentGun)
        ui_View.modifyGundata(0, [name])
        storeNames()
        selectGun(Math.min(currentGun, gunModel.count - 1))
    }

    function editName(index) {
        editingName = index
        nameEditor.text = gunModel.get(index).gunName
        nameEditor.forceActiveFocus()
        nameEditor.selectAll()
    }

    // The new name is taken only when it is not empty and no row has it.
    function endNameEdit() {
        if (editingName < 0)
            return
        var index = editingName
        editingName = -1
        nameEditor.focus = false
        var newName = nameEditor.text.trim()
        if (newName === "" || hasName(newName))
            return
        var oldName = gunModel.get(index).gunName
        gunModel.setProperty(index, "gunName", newName)
        ui_View.modifyGundata(1, rowList(index).concat([oldName]))
        storeNames()
    }

    // ---- fields ----

    function setField(role, value) {
        if (currentGun >= 0 && currentGun < gunModel.count)
            gunModel.setProperty(currentGun, role, value)
    }

    function commitPeriod(text) {
        var value = fieldNumber(text, 10, 0, 255)
        periodField.text = String(value)
        setField("gunPeriod", value)
    }

    function commitDeviation(field, role, text) {
        var value = fieldNumber(text, 0, -127, 127)
        field.text = String(value)
        setField(role, value)
    }

    function commitTimes(text) {
        var value = fieldNumber(text, 0, 0, 255)
        timesField.text = String(value)
        setField("gunTimes", value)
    }

    function chooseRunTimes(limited) {
        gunControlFocus()
        if (currentGun < 0)
            return
        runTimes.checked = limited
        commitTimes(limited ? "1" : "0")
    }

    // Ends every edit: the name editor and the input boxes.
    function gunControlFocus() {
        endNameEdit()
        periodField.endEdit()
        xField.endEdit()
        yField.endEdit()
        timesField.endEdit()
    }

    // ---- dialog ----

    function open() {
        Helpers.openDialog(gun, mask, areaWidth, areaHeight)
    }

    function accept() {
        gunControlFocus()
        Helpers.closeDialog(gun, mask)
        for (var i = 0; i < gunModel.count; ++i)
            ui_View.saveGundata(rowList(i))
    }

    function cancel() {
        gunControlFocus()
        Helpers.closeDialog(gun, mask)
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
            gun.gunControlFocus()
            pressPoint = Qt.point(mouse.x, mouse.y)
        }
        onPositionChanged: function (mouse) {
            gun.x = gun.clamp(gun.x + mouse.x - pressPoint.x, gun.areaWidth - gun.width)
            gun.y = gun.clamp(gun.y + mouse.y - pressPoint.y, gun.areaHeight - gun.height)
        }
    }

    Rectangle {
        x: 1
        y: 1
        width: gun.width - 2
        height: 30
        color: Theme.titleStrip
    }

    Text {
        objectName: "titleText"
        x: 13
        height: 30
        verticalAlignment: Text.AlignVCenter
        text: gun.gunControlLang[0]
        font.family: gun.fontFamily
        font.pixelSize: gun.fontSize
        font.bold: true
        color: gun.fontColor
    }

    Text {
        id: nameHeading
        objectName: "nameHeading"
        x: 59
        y: 60
        text: gun.gunControlLang[1]
        font.family: gun.fontFamily
        font.pixelSize: gun.fontSize
        color: gun.fontColor
    }

    Text {
        objectName: "fieldsHeading"
        x: nameHeading.x + nameHeading.width + 99
        y: 60
        text: gun.gunControlLang[2]
        font.family: gun.fontFamily
        font.pixelSize: gun.fontSize
        color: gun.fontColor
    }

    Rectangle {
        x: 18
        y: 80
        width: 116
        height: 280
        color: "#e6e6e6"
        clip: true

        ListView {
            id: gunList
            objectName: "gunList"
            anchors.fill: parent
            boundsBehavior: Flickable.StopAtBounds
            model: gunModel
            delegate: Rectangle {
                objectName: "gun" + index
                width: gunList.width
                height: 18
                color: index === gun.currentGun ? "#b03b3b" : rowArea.containsMouse ? "#999999" : "transparent"

                Text {
                    x: 6
                    width: parent.width - 8
                    anchors.verticalCenter: parent.verticalCenter
                    visible: index !== gun.editingName
                    elide: Text.ElideRight
                    text: gunName
                    font.family: gun.fontFamily
                    font.pixelSize: gun.fontSize
                    color: index === gun.currentGun ? "#ffffff" : "#000000"
                }

                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        gun.gunControlFocus()
                        gun.selectGun(index)
                    }
                    onDoubleClicked: gun.editName(index)
                }
            }
        }

        TextInput {
            id: nameEditor
            objectName: "nameEditor"
            x: 4
            y: gun.editingName * 18 - gunList.contentY + 1
            width: gunList.width - 8
            height: 16
            visible: gun.editingName >= 0
            selectByMouse: true
            maximumLength: 32
            font.family: gun.fontFamily
            font.pixelSize: gun.fontSize
            color: "#000000"
            onAccepted: gun.endNameEdit()
        }
    }

    DialogButton {
        objectName: "newButton"
        x: 18
        y: 368
        width: 54
        height: 22
        text: gun.gunControlLang[8]
        fontFamily: gun.fontFamily
        fontSize: gun.fontSize
        fontColor: gun.fontColor
        onClicked: gun.newGun()
    }

    DialogButton {
        objectName: "deleteButton"
        x: 18 + 116 - width
        y: 368
        width: 54
        height: 22
        text: gun.gunControlLang[9]
        fontFamily: gun.fontFamily
        fontSize: gun.fontSize
        fontColor: gun.fontColor
        onClicked: gun.deleteGun()
    }

    // The first three options are fixed and only show what the fields mean.
    Repeater {
        model: [{ y: 100, index: 3 }, { y: 135, index: 4 }, { y: 171, index: 5 }]
        delegate: RadioOption {
            objectName: "fixedOption" + index
            x: 150
            y: modelData.y
            checked: true
            text: gun.gunControlLang[modelData.index]
            fontFamily: gun.fontFamily
            fontSize: gun.fontSize
            fontColor: gun.fontColor
        }
    }

    RadioOption {
        id: runTimes
        objectName: "runTimes"
        x: 150
        y: 206
        text: gun.gunControlLang[6]
        fontFamily: gun.fontFamily
        fontSize: gun.fontSize
        fontColor: gun.fontColor
        onClicked: gun.chooseRunTimes(true)
    }

    RadioOption {
        objectName: "unlimited"
        x: 150
        y: 241
        checked: !runTimes.checked
        text: gun.gunControlLang[7]
        fontFamily: gun.fontFamily
        fontSize: gun.fontSize
        fontColor: gun.fontColor
        onClicked: gun.chooseRunTimes(false)
    }

    GunField {
        id: keyField
        objectName: "keyField"
        x: 274
        y: 97
        width: 80
        editable: false
        fontFamily: gun.fontFamily
        fontSize: gun.fontSize
    }

    GunField {
        id: periodField
        objectName: "periodField"
        x: 310
        y: 132
        editable: gun.currentGun >= 0
        validator: IntValidator { bottom: 0; top: 255 }
        fontFamily: gun.fontFamily
        fontSize: gun.fontSize
        onCommitted: function (text) { gun.commitPeriod(text) }
    }

    Text {
        x: xField.x - 12
        anchors.verticalCenter: xField.verticalCenter
        text: "X"
        font.family: gun.fontFamily
        font.pixelSize: gun.fontSize
        color: gun.fontColor
    }

    GunField {
        id: xField
        objectName: "xField"
        x: 289
        y: 168
        width: 48
        editable: gun.currentGun >= 0
        validator: IntValidator { bottom: -127; top: 127 }
        fontFamily: gun.fontFamily
        fontSize: gun.fontSize
        onCommitted: function (text) { gun.commitDeviation(xField, "gunX", text) }
    }

    Text {
        x: yField.x - 12
        anchors.verticalCenter: yField.verticalCenter
        text: "Y"
        font.family: gun.fontFamily
        font.pixelSize: gun.fontSize
        color: gun.fontColor
    }

    GunField {
        id: yField
        objectName: "yField"
        x: 360
        y: 168
        width: 48
        editable: gun.currentGun >= 0
        validator: IntValidator { bottom: -127; top: 127 }
        fontFamily: gun.fontFamily
        fontSize: gun.fontSize
        onCommitted: function (text) { gun.commitDeviation(yField, "gunY", text) }
    }

    GunField {
        id: timesField
        objectName: "timesField"
        x: Math.max(259, runTimes.x + runTimes.width + 8)
        y: 203
        editable: gun.currentGun >= 0 && runTimes.checked
        validator: IntValidator { bottom: 0; top: 255 }
        fontFamily: gun.fontFamily
        fontSize: gun.fontSize
        onCommitted: function (text) { gun.commitTimes(text) }
    }

    DialogButton {
        objectName: "okButton"
        x: gun.width - 12 - 88 - 7 - width
        y: gun.height - 12 - height
        text: gun.gunControlLang[10]
        fontFamily: gun.fontFamily
        fontSize: gun.fontSize
        fontColor: gun.fontColor
        onClicked: gun.accept()
    }

    DialogButton {
        objectName: "cancelButton"
        x: gun.width - 12 - width
        y: gun.height - 12 - height
        text: gun.gunControlLang[11]
        fontFamily: gun.fontFamily
        fontSize: gun.fontSize
        fontColor: gun.fontColor
        onClicked: gun.cancel()
    }
}
