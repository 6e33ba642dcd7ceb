// The fire-mode manager: a list of named fire-mode records (trigger key,
// interval, X/Y deviation per shot, number of runs) kept in the bridge's
// fire-mode store. New, Delete and a rename are stored at once; field edits
// stay in the rows until OK stores every row. The name of the record selected
// for the mouse (`selectGunName`) labels the fire-mode keys of the button list.
// What the dialog shows (GunControlView) is created the first time it is
// shown, and stays; it then shows the current row. Until then the functions
// that only change what is shown have nothing to change.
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
    // What the dialog shows, once it has been shown; null before.
    readonly property var view: viewLoader.item

    width: 453
    height: 434
    visible: false
    color: Theme.dialogColor
    border.width: 1
    border.color: Theme.dialogBorder

    ListModel {
        id: gunModel
    }

    Loader {
        id: viewLoader
        objectName: "viewLoader"
        anchors.fill: parent
        onLoaded: gun.showRecord()
    }

    onVisibleChanged: {
        if (visible)
            createView()
    }

    // Creates what the dialog shows, the first time only, and returns it.
    function createView() {
        if (viewLoader.status === Loader.Null)
            viewLoader.setSource("GunControlView.qml", { gun: gun })
        return view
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
        if (!view)
            return
        var has = currentGun >= 0 && currentGun < gunModel.count
        var row = has ? gunModel.get(currentGun) : null
        view.keyField.text = has ? row.gunKey : ""
        view.periodField.text = has ? String(row.gunPeriod) : ""
        view.xField.text = has ? String(row.gunX) : ""
        view.yField.text = has ? String(row.gunY) : ""
        view.timesField.text = has ? String(row.gunTimes) : ""
        view.runTimes.checked = has && row.gunTimes !== 0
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
            if (view)
                view.gunList.positionViewAtEnd()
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
        var field = createView().nameEditor
        editingName = index
        field.text = gunModel.get(index).gunName
        field.forceActiveFocus()
        field.selectAll()
    }

    // The new name is taken only when it is not empty and no row has it.
    function endNameEdit() {
        if (editingName < 0)
            return
        var index = editingName
        editingName = -1
        view.nameEditor.focus = false
        var newName = view.nameEditor.text.trim()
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
        if (view)
            view.periodField.text = String(value)
        setField("gunPeriod", value)
    }

    function commitDeviation(field, role, text) {
        var value = fieldNumber(text, 0, -127, 127)
        field.text = String(value)
        setField(role, value)
    }

    function commitTimes(text) {
        var value = fieldNumber(text, 0, 0, 255)
        if (view)
            view.timesField.text = String(value)
        setField("gunTimes", value)
    }

    function chooseRunTimes(limited) {
        gunControlFocus()
        if (currentGun < 0)
            return
        if (view)
            view.runTimes.checked = limited
        commitTimes(limited ? "1" : "0")
    }

    // Ends every edit: the name editor and the input boxes.
    function gunControlFocus() {
        endNameEdit()
        if (!view)
            return
        view.periodField.endEdit()
        view.xField.endEdit()
        view.yField.endEdit()
        view.timesField.endEdit()
    }

    // ---- dialog ----

    function open() {
        createView()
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
}
