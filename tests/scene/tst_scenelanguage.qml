import QtQuick
import QtTest

// The whole scene in Chinese with a complete, a short and a missing language
// file, and the fire-mode manager wired into the root.
Item {
    id: top
    width: 1000
    height: 640

    Component {
        id: sceneComponent
        Loader { source: "qrc:/modules/qml/main" }
    }

    TestCase {
        name: "SceneLanguage"
        when: windowShown

        property var root

        function child(name) { return findChild(root, name) }

        // A fresh root, its English lists as they are before power-on.
        function makeRoot() {
            var loader = createTemporaryObject(sceneComponent, top)
            tryCompare(loader, "status", Loader.Ready)
            root = loader.item
            return {
                0: root.mainLang.slice(), 1: child("keyMatrixMain").keyMatrixLang.slice(),
                2: child("keyMenuMain").keyMenuLang.slice(), 3: child("macroEditorMain").macroEditorLang.slice(),
                4: child("gunControlMain").gunControlLang.slice(), 5: child("macroKeyMain").macroKeyLang.slice(),
                6: ["", "", "", "", "", "", "", ""]
            }
        }

        function cleanup() {
            ui_View.lang = "English"
            ui_View.globalStrings = {}
            ui_View.gunNames = []
            ui_View.gunData = {}
            ui_View.selectGun = ""
            ui_View.keydefines = []
            ui_View.fireModeEntry = false
        }

        function chinese(english, type) {
            return english[type].map(function (text, i) { return "中" + type + "-" + i })
        }

        function test_fallback_data() {
            return [
                { tag: "complete file", groups: "full", report: "" },
                { tag: "file missing", groups: "none",
                  report: "Language file ./modules/i18n/lang_025044.ini missing or empty; English texts shown" },
                { tag: "short groups", groups: "short",
                  report: "Language file ./modules/i18n/lang_025044.ini lacks entries main 30-34, keyMenu 7-44, "
                          + "gunControl 0-14, other 3-7; English texts shown for them" },
            ]
        }
        function test_fallback(data) {
            var english = makeRoot()
            var groups = {}
            for (var t = 0; t <= 6; ++t) {
                var full = chinese(english, t)
                if (data.groups === "none")
                    groups[t] = []
                else if (data.groups === "full")
                    groups[t] = full
                else
                    groups[t] = full.slice(0, [30, full.length, 7, full.length, 0, full.length, 3][t])
            }
            ui_View.lang = "ChineseSimplified"
            ui_View.globalStrings = groups
            root.initUI()
            compare(child("languageTexts").reportText, data.report)

            var lists = [root.mainLang, child("keyMatrixMain").keyMatrixLang, child("keyMenuMain").keyMenuLang,
                         child("macroEditorMain").macroEditorLang, child("gunControlMain").gunControlLang,
                         child("macroKeyMain").macroKeyLang]
            for (t = 0; t < lists.length; ++t) {
                compare(lists[t].length, english[t].length, "group " + t + " keeps every entry")
                for (var i = 0; i < english[t].length; ++i) {
                    var shown = i < groups[t].length ? groups[t][i] : english[t][i]
                    compare(lists[t][i], shown, "group " + t + " entry " + i)
                }
            }
            // Titles and function names are never blank or "undefined".
            waitForRendering(root)
            var keyMenu = child("keyMenuMain")
            keyMenu.showControl()
            var multimedia = findChild(keyMenu, "entry7")
            verify(multimedia !== null)
            var label = findChild(multimedia, "entryText")
            verify(label.text !== "" && label.text.indexOf("undefined") < 0, label.text)
            keyMenu.closeControl()
            for (var r = 0; r < 16; ++r)
                verify(child("keyMatrixMain").modKeys[r].keyText.indexOf("undefined") < 0)
        }

        function test_fireModeManagerFromTheRoot() {
            makeRoot()
            ui_View.gunNames = ["Gun0", "Snipe"]
            ui_View.gunData = { "Snipe": ["L-Click", "25", "-3", "7", "4"] }
            ui_View.selectGun = "Snipe"
            ui_View.keydefines = [[1, 0, 240, 0], [1, 0, 241, 0], [8, 0, 1, 0]]
            ui_View.fireModeEntry = true  // the developer switch
            ui_View.clear()
            root.initUI()
            // Initialised after the macro editor, before the profile page.
            var calls = ui_View.calls
            verify(calls.indexOf("getNameList 1") > calls.indexOf("getNameList 0"))
            verify(calls.indexOf("getselectGun 0") < calls.indexOf("getNameList 2"))
            compare(child("gunControlMain").gunModel.count, 2)
            compare(child("keyMatrixMain").modKeys[2].keyText, "Fn ( Snipe ) ")
            tryCompare(child("mainScreen"), "visible", true, 3000)

            var button = child("gunControlButton")
            verify(button.visible)
            compare(button.text, "Gun Manager")
            mouseClick(button)
            var gun = child("gunControlMain")
            verify(gun.visible)
            verify(child("mainMask").visible)
            compare([gun.x, gun.y], [(1000 - 453) / 2, (640 - 434) / 2])

            // A press on the overlay ends a rename in the manager.
            mouseDoubleClickSequence(findChild(gun, "gun0"))
            findChild(gun, "nameEditor").text = "Burst"
            mousePress(child("mainMask"), 20, 20)
            mouseRelease(child("mainMask"), 20, 20)
            compare(gun.gunModel.get(0).gunName, "Burst")
            verify(gun.visible)
            mouseClick(findChild(gun, "cancelButton"))
            verify(!gun.visible)
            verify(!child("mainMask").visible)
        }

        function test_fireKeyWithoutSelectionNamesItsKind() {
            makeRoot()
            ui_View.keydefines = [[1, 0, 240, 0], [1, 0, 241, 0], [8, 0, 1, 0]]
            root.initUI()
            compare(child("keyMatrixMain").modKeys[2].keyText, "Fn ( Fire Mode ) ")
            // This model hides the manager's entry.
            tryCompare(child("mainScreen"), "visible", true, 3000)
            verify(!child("gunControlButton").visible)
            compare(child("macroBG").height, 38)
        }
    }
}
