import QtQuick
import QtTest
import "qrc:/modules/qml/Kz3"

// The profile page against the fake bridge, wired as the root wires it: the
// overlay beneath, a macro editor and the settings panels.
Item {
    id: testRoot
    width: 1000
    height: 640

    property var english: ["", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
        "Profiles", "New", "Delete", "Edit", "Copy", "Load", "Save"]
    property var log: []

    Rectangle { id: overlay; anchors.fill: parent; visible: true }

    component FakePanel: QtObject {
        property string name
        function init(isSendData) { testRoot.log.push(name + " init " + isSendData) }
    }
    FakePanel { id: keys; name: "keys" }
    FakePanel { id: xy; name: "xy" }

    QtObject {
        id: editor
        property ListModel macroListModel: ListModel {
            ListElement { macroName: "m1" }
            ListElement { macroName: "m2" }
        }
        function sendMacro(i, name) { testRoot.log.push("sendMacro " + i + " " + name) }
        function init() { testRoot.log.push("macroEditor init") }
    }

    Component {
        id: pageComponent
        Profile {
            mainLang: testRoot.english
            mask: overlay
            macroEditor: editor
            settingsPanels: [keys, xy]
        }
    }

    SignalSpy { id: changeSpy; signalName: "changeProfile" }
    SignalSpy { id: closeSpy; signalName: "closeUI" }

    TestCase {
        name: "Profile"
        when: windowShown

        property var page

        // A page built from the stored entries, shown, its start-up calls cleared.
        function openPage(stored, profileNo, language) {
            ui_View.macroNames = stored
            page = createTemporaryObject(pageComponent, testRoot, { profileNo: profileNo, language: language })
            page.init()
            page.visible = true
            overlay.visible = true
            changeSpy.target = page
            closeSpy.target = page
            changeSpy.clear()
            closeSpy.clear()
            ui_View.clear()
            testRoot.log = []
        }

        function names() {
            var shown = []
            for (var i = 0; i < page.profileModel.count; ++i)
                shown.push(page.profileModel.get(i).profileName + page.profileModel.get(i).profileNo)
            return shown
        }
        function row(i) { return findChild(page, "profileRow" + i) }
        function chooseFromMenu(rowIndex, menuRow) {
            mouseClick(row(rowIndex), 20, 9, Qt.RightButton)
            verify(page.menuVisible)
            waitForRendering(findChild(page, "contextMenu"))   // rows laid out, as the user sees them
            mouseClick(findChild(page, "askMenuRow" + menuRow))
            verify(!page.menuVisible)
        }
        function lastChange() { return changeSpy.signalArguments[changeSpy.count - 1][0] }

        function test_placeholderEntryIsDropped() {
            ui_View.macroNames = ["Gaming3", "loadermorvik"]
            page = createTemporaryObject(pageComponent, testRoot, { profileNo: 3, language: 1 })
            ui_View.clear()
            page.init()
            compare(ui_View.calls, ["getNameList 2"])
            compare(names(), ["Gaming3"])
            compare(page.currentRow, 0)
            compare(findChild(page, "titleText").text, "Profiles")
        }

        function test_englishStartNamesFirstRowStandard() {
            ui_View.macroNames = ["Mine0", "Work4"]
            page = createTemporaryObject(pageComponent, testRoot, { profileNo: 4, language: 0 })
            ui_View.clear()
            page.init()
            compare(ui_View.calls, ["getNameList 2", "updataNameList 2 Standard0,Work4"])
            compare(findChild(row(0), "nameText").text, "Standard")
            compare(page.currentRow, 1)
        }

        function test_clickSelectsWithoutWriting() {
            openPage(["Standard0", "Work4"], 0, 1)
            mouseClick(row(1))
            compare(page.currentRow, 1)
            compare(changeSpy.count, 1)
            compare(lastChange(), 4)
            compare(ui_View.calls, [])
        }

        function test_closeButtonHidesAndReports() {
            openPage(["Standard0"], 0, 1)
            mouseClick(findChild(page, "closeButton"), -2, -2)   // 3 px round the image count
            verify(!page.visible && !overlay.visible)
            compare(closeSpy.count, 1)
        }

        function test_newTakesNextNameAndLowestNumber() {
            openPage(["profile_00", "Standard1", "profile_14"], 1, 1)
            mouseClick(findChild(page, "newButton"))
            compare(names(), ["profile_00", "Standard1", "profile_14", "profile_22"])
            compare(ui_View.calls, ["updataNameList 2 profile_00,Standard1,profile_14,profile_22", "resetProfile 2"])
            compare(page.currentRow, 3)
            compare(lastChange(), 2)
        }

        function test_sixProfilesNoNewNoCopy() {
            openPage(["a0", "b1", "c2", "d3", "e4", "f5"], 0, 1)
            mouseClick(findChild(page, "newButton"))
            chooseFromMenu(0, 2)
            compare(names().length, 6)
            compare(ui_View.calls, [])
            compare(changeSpy.count, 1)   // the right click's selection only
        }

        function test_copyNamesWithFirstFreeSuffix() {
            openPage(["Standard0", "Work2"], 0, 1)
            chooseFromMenu(0, 2)
            chooseFromMenu(0, 2)
            compare(names(), ["Standard0", "Work2", "Standard(0)1", "Standard(1)3"])
            compare(ui_View.calls, ["copyProfile 1 0", "updataNameList 2 Standard0,Work2,Standard(0)1",
                                    "copyProfile 3 0", "updataNameList 2 Standard0,Work2,Standard(0)1,Standard(1)3"])
            compare(lastChange(), 3)
        }

        function test_deleteSelectsFollowingRow() {
            openPage(["Standard0", "Work4", "Mine5"], 4, 1)
            mouseClick(findChild(page, "deleteButton"))
            compare(names(), ["Standard0", "Mine5"])
            compare(ui_View.calls, ["updataNameList 2 Standard0,Mine5"])
            compare(lastChange(), 5)
            chooseFromMenu(1, 0)
            compare(names(), ["Standard0"])
            compare(lastChange(), 0)
        }

        function test_singleProfileIsNotDeleted() {
            openPage(["Standard0"], 0, 1)
            mouseClick(findChild(page, "deleteButton"))
            chooseFromMenu(0, 0)
            compare(names(), ["Standard0"])
            compare(ui_View.calls, [])
        }

        function test_renameByDoubleClickAndEnter() {
            openPage(["Standard0", "Work4"], 0, 1)
            mouseDoubleClickSequence(row(1))
            var input = findChild(row(1), "nameInput")
            verify(input.visible && input.activeFocus)
            compare(input.selectedText, "Work")
            keyClick("G")
            keyClick(Qt.Key_Return)
            verify(!input.visible)
            compare(names(), ["Standard0", "G4"])
            compare(ui_View.calls, ["updataNameList 2 Standard0,G4"])
        }

        function test_renameToTakenNameChangesNothing() {
            openPage(["Standard0", "Work4"], 0, 1)
            chooseFromMenu(1, 1)
            for (var i = 0; i < "Standard".length; ++i)
                keyClick("Standard"[i])
            compare(page.editText, "Standard")
            page.profileEditorFocus()
            chooseFromMenu(1, 1)
            page.profileEditorFocus()   // its own name
            compare(names(), ["Standard0", "Work4"])
            compare(ui_View.calls, [])
        }

        function test_renameToEmptyNameChangesNothing_data() {
            return [{ tag: "empty", typed: "" }, { tag: "blanks", typed: "   " }]
        }
        function test_renameToEmptyNameChangesNothing(data) {
            openPage(["Standard0", "Work4"], 0, 1)
            mouseDoubleClickSequence(row(1))
            var input = findChild(row(1), "nameInput")
            keyClick(Qt.Key_Backspace)
            for (var i = 0; i < data.typed.length; ++i)
                keyClick(data.typed[i])
            compare(page.editText, data.typed)
            keyClick(Qt.Key_Return)
            verify(!input.visible)
            compare(names(), ["Standard0", "Work4"])
            compare(ui_View.calls, [])
        }

        function test_loadResendsMacrosAndInitialisesPanels() {
            ui_View.keydefines = [[9, 0, 1, 0], [1, 0, 4, 0], ["9", "2", "3", "0"]]
            ui_View.macroKeys = { "0": "burst", "2": "combo" }
            openPage(["Standard0", "Work4"], 4, 1)
            chooseFromMenu(1, 3)
            var calls = ui_View.calls.filter(function (c) { return c.indexOf("getKeydefine") !== 0 })
            // The button list's whole-set write sends the macros.
            compare(calls, ["loadProfile 4", "loadProfileMacroData 4"])
            compare(testRoot.log, ["keys init true", "xy init true", "macroEditor init"])
        }

        function test_cancelledLoadOnlyResendsMacros() {
            ui_View.keydefines = [[9, 0, 1, 0]]
            ui_View.macroKeys = { "0": "burst" }
            ui_View.profileFileTaken = false
            openPage(["Standard0"], 0, 1)
            chooseFromMenu(0, 3)
            ui_View.profileFileTaken = true
            compare(testRoot.log, ["sendMacro 0 burst"])
            // Nothing was taken in: the stored macros stay as they are.
            compare(ui_View.calls.filter(function (c) { return c.indexOf("loadProfileMacroData") === 0 }), [])
        }

        function test_saveExportsWithMacroNames() {
            openPage(["Standard0", "Work4"], 4, 1)
            chooseFromMenu(1, 4)
            compare(ui_View.calls, ["saveProfile 4 m1,m2"])
        }
    }
}
