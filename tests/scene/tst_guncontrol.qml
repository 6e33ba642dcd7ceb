import QtQuick
import QtTest
import "qrc:/modules/qml/Kz3"

// The fire-mode manager against the fake bridge's fire-mode store, over an
// overlay as the root shows it.
Item {
    id: testRoot
    width: 1000
    height: 640

    Rectangle { id: overlay; anchors.fill: parent; visible: false; color: "#90000000" }

    Component {
        id: gunComponent
        GunControl { mask: overlay }
    }

    TestCase {
        name: "GunControl"
        when: windowShown

        property var gun

        // A manager built from the stored names and records, opened, its
        // start-up calls cleared.
        function openManager(names, records, selected) {
            ui_View.gunNames = names
            ui_View.gunData = records
            ui_View.selectGun = selected
            ui_View.clear()
            gun = createTemporaryObject(gunComponent, testRoot)
            gun.init()
            gun.open()
            waitForRendering(gun)
        }

        function rows() {
            var shown = []
            for (var i = 0; i < gun.gunModel.count; ++i) {
                var r = gun.gunModel.get(i)
                shown.push([r.gunName, r.gunKey, r.gunPeriod, r.gunX, r.gunY, r.gunTimes].join(","))
            }
            return shown
        }
        function field(name) { return findChild(gun, name) }
        function input(name) { return findChild(field(name), "input") }
        function storeCalls() {
            return ui_View.calls.filter(function (c) {
                return /^(saveGundata|modifyGundata|updataNameList)/.test(c)
            })
        }
        function typeInto(name, text) {
            mouseClick(field(name))
            keySequence("ctrl+a")
            keyClick(Qt.Key_Delete)
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        // What the dialog shows is created the first time it is shown and
        // then shows the current row, whatever happened to the rows before.
        function test_contentsCreatedOnFirstShow() {
            ui_View.gunNames = ["Gun0", "Snipe"]
            ui_View.gunData = { "Snipe": ["L-Click", "25", "-3", "7", "0"] }
            ui_View.selectGun = "Snipe"
            gun = createTemporaryObject(gunComponent, testRoot)
            gun.init()
            var texts = gun.gunControlLang.slice()
            texts[0] = "Title A"
            texts[6] = "Runs A"
            gun.gunControlLang = texts
            compare(gun.view, null)
            compare(findChild(gun, "gunList"), null)
            compare(findChild(gun, "periodField"), null)
            compare(gun.selectGunName, "Snipe")
            compare(rows(), ["Gun0,L-Click,10,0,0,0", "Snipe,L-Click,25,-3,7,0"])
            gun.selectGun(1)
            gun.chooseRunTimes(true)
            gun.gunControlFocus()
            compare(rows(), ["Gun0,L-Click,10,0,0,0", "Snipe,L-Click,25,-3,7,1"])
            compare(findChild(gun, "gunList"), null)

            gun.open()
            verify(gun.view !== null)
            compare(findChild(gun, "gunList").count, 2)
            compare(input("keyField").text, "L-Click")
            compare(input("periodField").text, "25")
            compare(input("xField").text, "-3")
            compare(input("yField").text, "7")
            compare(input("timesField").text, "1")
            verify(findChild(gun, "runTimes").checked)
            verify(!findChild(gun, "unlimited").checked)
            compare(findChild(gun, "titleText").text, "Title A")
            compare(findChild(gun, "runTimes").text, "Runs A")
            texts = texts.slice()
            texts[0] = "Title B"
            gun.gunControlLang = texts
            compare(findChild(gun, "titleText").text, "Title B")

            var view = gun.view
            gun.cancel()
            gun.open()
            verify(gun.view === view)
            gun.cancel()
        }

        function test_initReadsTheStore_data() {
            return [
                { tag: "two records", names: ["Gun0", "Snipe"],
                  records: { "Gun0": ["L-Click", "10", "0", "0", "0"], "Snipe": ["L-Click", "25", "-3", "7", "4"] },
                  rows: ["Gun0,L-Click,10,0,0,0", "Snipe,L-Click,25,-3,7,4"] },
                { tag: "one name padded", names: ["Gun3", "loadermorvik"],
                  records: { "Gun3": ["L-Click", "30", "1", "2", "0"] }, rows: ["Gun3,L-Click,30,1,2,0"] },
                { tag: "record missing: defaults", names: ["Lost"], records: {}, rows: ["Lost,L-Click,10,0,0,0"] },
                { tag: "nothing stored", names: [], records: {}, rows: [] },
            ]
        }
        function test_initReadsTheStore(data) {
            openManager(data.names, data.records, "")
            compare(rows(), data.rows)
            verify(ui_View.calls.indexOf("getNameList 1") >= 0)
            verify(ui_View.calls.indexOf("getselectGun 0") >= 0)
            compare(gun.currentGun, data.rows.length > 0 ? 0 : -1)
        }

        function test_selectedNameAndFieldsShowTheRecord() {
            openManager(["Gun0", "Snipe"], { "Snipe": ["L-Click", "25", "-3", "7", "4"] }, "Snipe")
            compare(gun.selectGunName, "Snipe")
            mouseClick(findChild(gun, "gun1"))
            compare(gun.currentGun, 1)
            compare(input("keyField").text, "L-Click")
            compare(input("periodField").text, "25")
            compare(input("xField").text, "-3")
            compare(input("yField").text, "7")
            compare(input("timesField").text, "4")
            verify(findChild(gun, "runTimes").checked)
            verify(!findChild(gun, "unlimited").checked)
            mouseClick(findChild(gun, "gun0"))
            compare(input("timesField").text, "0")
            verify(findChild(gun, "unlimited").checked)
            verify(!field("timesField").editable)
        }

        function test_newTakesFirstFreeNameAndStoresYZero() {
            openManager(["Gun0", "Gun2"], {}, "")
            mouseClick(findChild(gun, "newButton"))
            compare(rows()[2], "Gun1,L-Click,10,0,-10,0")
            compare(gun.currentGun, 2)
            compare(storeCalls(), ["saveGundata Gun1,L-Click,10,0,0,0", "updataNameList 1 Gun0,Gun2,Gun1"])
        }

        function test_newWithAllHundredNamesDoesNothing() {
            var names = []
            for (var k = 0; k < 100; ++k)
                names.push("Gun" + k)
            openManager(names, {}, "")
            mouseClick(findChild(gun, "newButton"))
            compare(gun.gunModel.count, 100)
            compare(storeCalls(), [])
        }

        function test_deleteRemovesAndShowsNextRow() {
            openManager(["A", "B", "C"], { "C": ["L-Click", "40", "0", "0", "9"] }, "")
            mouseClick(findChild(gun, "gun1"))
            mouseClick(findChild(gun, "deleteButton"))
            compare(rows(), ["A,L-Click,10,0,0,0", "C,L-Click,40,0,0,9"])
            compare(gun.currentGun, 1)
            compare(input("periodField").text, "40")
            compare(storeCalls(), ["modifyGundata 0 B", "updataNameList 1 A,C"])
        }

        function test_rename_data() {
            return [
                { tag: "free name", typed: "Burst", rows: ["Burst", "B"],
                  calls: ["modifyGundata 1 Burst,L-Click,10,0,0,0,A", "updataNameList 1 Burst,B"] },
                { tag: "taken name", typed: "B", rows: ["A", "B"], calls: [] },
                { tag: "empty name", typed: "", rows: ["A", "B"], calls: [] },
                { tag: "blanks only", typed: "   ", rows: ["A", "B"], calls: [] },
            ]
        }
        function test_rename(data) {
            openManager(["A", "B"], {}, "")
            mouseDoubleClickSequence(findChild(gun, "gun0"))
            var editor = findChild(gun, "nameEditor")
            verify(editor.visible)
            editor.text = data.typed
            keyClick(Qt.Key_Return)
            verify(!editor.visible)
            compare(rows().map(function (r) { return r.split(",")[0] }), data.rows)
            compare(storeCalls(), data.calls)
        }

        function test_pressOnDialogEndsRename() {
            openManager(["A"], {}, "")
            mouseDoubleClickSequence(findChild(gun, "gun0"))
            findChild(gun, "nameEditor").text = "Auto"
            gun.gunControlFocus()
            compare(gun.gunModel.get(0).gunName, "Auto")
        }

        function test_fieldsWriteOnFocusLoss_data() {
            return [
                { tag: "interval", field: "periodField", typed: "55", role: "gunPeriod", value: 55 },
                { tag: "empty interval is 10", field: "periodField", typed: "", role: "gunPeriod", value: 10 },
                { tag: "negative X", field: "xField", typed: "-12", role: "gunX", value: -12 },
                { tag: "lone minus is 0", field: "yField", typed: "-", role: "gunY", value: 0 },
                { tag: "interval above 255 kept at 255", field: "periodField", typed: "300", role: "gunPeriod", value: 255 },
                { tag: "runs above 255 kept at 255", field: "timesField", typed: "999", role: "gunTimes", value: 255 },
            ]
        }
        function test_fieldsWriteOnFocusLoss(data) {
            openManager(["A"], { "A": ["L-Click", "20", "5", "5", "3"] }, "")
            typeInto(data.field, data.typed)
            gun.gunControlFocus()
            compare(gun.gunModel.get(0)[data.role], data.value)
            compare(input(data.field).text, String(data.value))
            compare(storeCalls(), [])
        }

        function test_runTimesAndUnlimited() {
            openManager(["A"], {}, "")
            mouseClick(findChild(gun, "runTimes"))
            compare(gun.gunModel.get(0).gunTimes, 1)
            compare(input("timesField").text, "1")
            verify(field("timesField").editable)
            typeInto("timesField", "7")
            mouseClick(findChild(gun, "unlimited"))
            compare(gun.gunModel.get(0).gunTimes, 0)
            compare(input("timesField").text, "0")
            verify(!field("timesField").editable)
        }

        function test_okStoresEveryRowCancelStoresNothing() {
            openManager(["A", "B"], {}, "")
            typeInto("periodField", "99")
            mouseClick(findChild(gun, "cancelButton"))
            verify(!gun.visible)
            verify(!overlay.visible)
            compare(storeCalls(), [])
            compare(gun.gunModel.get(0).gunPeriod, 99)
            gun.open()
            mouseClick(findChild(gun, "okButton"))
            verify(!gun.visible)
            verify(!overlay.visible)
            compare(storeCalls(), ["saveGundata A,L-Click,99,0,0,0", "saveGundata B,L-Click,10,0,0,0"])
        }

        function test_dragStaysInsideTheWindow() {
            openManager([], {}, "")
            compare(gun.x, (1000 - 453) / 2)
            compare(gun.y, (640 - 434) / 2)
            var area = findChild(gun, "dragArea")
            mouseDrag(area, 200, 10, 2000, 2000)
            compare(gun.x, 1000 - 453)
            compare(gun.y, 640 - 434)
            gun.open()
            compare(gun.x, (1000 - 453) / 2)
        }
    }
}
