import QtQuick
import QtTest

// The whole scene in English and with the shipped Chinese language file: the
// file is complete, and the texts that used to spill out of their boxes (help
// menu address, function menu entries, five-digit DPI values, fire-mode
// labels, the scroll panel's note) fit or are cut short inside them.
Item {
    id: top
    width: 1000
    height: 640

    Component {
        id: sceneComponent
        Loader { source: "qrc:/modules/qml/main" }
    }

    TestCase {
        name: "SceneFit"
        when: windowShown

        property var root
        readonly property var groups: ["main", "keyMatrix", "keyMenu", "macroEditor", "gunControl", "macroKey", "other"]

        function child(name) { return findChild(root, name) }

        function cleanup() {
            ui_View.lang = "English"
            ui_View.globalStrings = {}
            ui_View.desktopScrollLines = true
        }

        function startScene(language) {
            if (language === "Chinese") {
                var strings = {}
                for (var t = 0; t < groups.length; ++t)
                    strings[t] = ui_View.iniGroup(runtimeDir + "/i18n/lang_025044.ini", groups[t])
                ui_View.globalStrings = strings
                ui_View.lang = "ChineseSimplified"
            }
            ui_View.desktopScrollLines = false
            var loader = createTemporaryObject(sceneComponent, top)
            tryCompare(loader, "status", Loader.Ready)
            root = loader.item
            root.initUI()
            tryCompare(child("mainScreen"), "visible", true, 3000)
        }

        // A text inside its own width, whole.
        function verifyFits(text, what) {
            verify(text !== null, what + " exists")
            verify(text.text !== "" && text.text.indexOf("undefined") < 0, what + " has a text: " + text.text)
            verify(!text.truncated, what + " not cut: " + text.text)
            verify(text.contentWidth <= text.width + 0.5,
                   what + " fits: " + text.text + " " + text.contentWidth + " > " + text.width)
        }

        function languages() {
            return [{ tag: "English", language: "English" }, { tag: "Chinese", language: "Chinese" }]
        }

        function test_shippedLanguageFileIsComplete() {
            startScene("Chinese")
            compare(child("languageTexts").reportText, "")
            compare(root.language, 1)
            compare(root.mainLang[0], "轴向灵敏度")
        }

        function test_helpMenuRowsFit_data() { return languages() }
        function test_helpMenuRowsFit(data) {
            startScene(data.language)
            var menu = child("askMenu")
            menu.visible = true
            waitForRendering(menu)
            for (var i = 0; i < 3; ++i) {
                var text = findChild(menu, "askMenuText" + i)
                verifyFits(text, "help row " + i)
                verify(text.x + text.contentWidth <= menu.width, "help row " + i + " inside the menu")
            }
        }

        function test_functionMenuEntriesFit_data() { return languages() }
        function test_functionMenuEntriesFit(data) {
            startScene(data.language)
            var menu = child("keyMenuMain")
            menu.showControl()
            // The main entries, then each sub-menu's while it is open.
            var groups = [menu.mainEntries]
            for (var s = 0; s < menu.subMenus.length; ++s)
                groups.push(menu.subMenus[s].entries)
            var checked = 0
            for (var g = 0; g < groups.length; ++g) {
                menu.openSub = g - 1
                var entries = groups[g]
                for (var i = 0; i < entries.length; ++i) {
                    if (entries[i][0] === menu.entryGun)
                        continue
                    var entry = findChild(menu, "entry" + entries[i][0])
                    var text = findChild(entry, "entryText")
                    verifyFits(text, "entry " + entries[i][0])
                    verify(text.x + text.contentWidth <= entry.width - 1, "entry " + entries[i][0] + " inside its box")
                    ++checked
                }
            }
            compare(checked, menu.allEntries().length - 1)
            menu.closeControl()
        }

        function test_fiveDigitDpiFits_data() {
            return [{ tag: "English 16000", language: "English", value: 16000 },
                    { tag: "Chinese 12800", language: "Chinese", value: 12800 },
                    { tag: "English 200", language: "English", value: 200 }]
        }
        function test_fiveDigitDpiFits(data) {
            startScene(data.language)
            var slider = child("dpiSlider0")
            slider.setValue(data.value)
            waitForRendering(slider)
            var label = findChild(slider, "valueLabel")
            compare(label.text, String(data.value))
            verifyFits(label, "DPI value")
            verify(label.contentWidth <= findChild(slider, "valueBox").width - 2)
            // The boxes of neighbouring sliders never touch.
            var next = child("dpiSlider1")
            verify(next.x - slider.x > findChild(slider, "valueBox").width)
        }

        function test_scrollNoteShowsInBothLanguages_data() { return languages() }
        function test_scrollNoteShowsInBothLanguages(data) {
            startScene(data.language)
            var note = child("profileOnlyNote")
            verify(note.visible)
            compare(note.text, root.mainLang[32])
            verify(note.text.length > 10)
            verify(!note.truncated, note.text)
            verify(note.contentWidth <= note.width + 0.5)
            verify(note.y + note.contentHeight <= child("scrollRateMain").bodyHeight)
        }

        function test_fireModeManagerLabelsFit_data() { return languages() }
        function test_fireModeManagerLabelsFit(data) {
            startScene(data.language)
            var gun = child("gunControlMain")
            gun.open()
            waitForRendering(gun)
            var fields = ["keyField", "periodField", "xField"]
            for (var i = 0; i < 3; ++i) {
                var option = findChild(gun, "fixedOption" + i)
                verify(option.text !== "")
                // "X" stands 12 px left of the X field.
                var fieldX = findChild(gun, fields[i]).x - (i === 2 ? 12 : 0)
                verify(option.x + option.width < fieldX, option.text + " ends before its field")
            }
            var runs = findChild(gun, "runTimes")
            verify(runs.x + runs.width < findChild(gun, "timesField").x)
            verify(findChild(gun, "fieldsHeading").x + findChild(gun, "fieldsHeading").width < gun.width)
            gun.cancel()
        }
    }
}
