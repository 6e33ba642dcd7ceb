import QtQuick
import QtTest
import "qrc:/modules/qml/Kz3"

// The lighting panel, wired to the bridge as the root wires it.
Item {
    id: testRoot
    width: 400
    height: 400

    readonly property var mainLang: ["Axis Sensitivity", "x-Axis", "y-Axis", "DPI Setting", "Lighting", "Static",
        "Breath", "Neon", "Finger \nTapping", "Report rate", "Mouse Speed", "Double-Click Speed", "Scroll Speed",
        "Slow", "Fast", "Number of Rows", "Scroll one Screen", "Top View", "Side View", "Profiles", "New", "Delete",
        "Edit", "Copy", "Load", "Save", "Reset", "Reset Factroy Setting", "OK", "Cancel", "Color"]

    Flickable {
        id: list
        width: 300
        height: 300
        contentHeight: 600
    }

    Component {
        id: panelComponent
        LightControl {
            id: panel
            mainLang: testRoot.mainLang
            flickArea: list
            property int clicks: 0
            onClickLightControl: clicks++
            onSetLED: function (effect, option1, option2) { panel.writeLED(effect, option1, option2) }
        }
    }

    TestCase {
        name: "LightControl"
        when: windowShown

        property var panel

        function init() {
            ui_View.ledEffect = [2, 1, 3]
            panel = createTemporaryObject(panelComponent, testRoot)
            panel.init(false)
            ui_View.clear()
        }

        function slider(effect) { return findChild(panel, "ledSlider" + effect) }
        function radio(effect) { return findChild(panel, "ledRadio" + effect) }
        function track(effect) { return findChild(slider(effect), "trackArea") }
        function ledCall(effect, mode, colour, record) {
            return "ui_0DH_SetRGBLedEffect " + effect + " " + mode + " " + colour + " " + record.join(",")
        }
        function levels() { return [1, 2, 3, 4].map(function (e) { return slider(e).value }) }
        function dragTo(effect, trackX) {
            var area = findChild(slider(effect), "knobArea")
            var p = area.mapFromItem(findChild(slider(effect), "track"), trackX, 5)
            mouseMove(area, p.x, p.y)
        }

        function test_initFalseShowsStoredRecordWithoutWriting() {
            compare(ui_View.calls, [])
            panel.init(false)
            compare(ui_View.calls, ["ui_8DH_GetRGBLedEffect"])
            compare(panel.selModel, 1)
            compare(panel.selectColor, 3)
            compare(levels(), [4, 1, 4, 4])
            compare(findChild(slider(2), "knob").x, 34 - 6)
            verify(radio(2).checked && !radio(1).checked)
            compare([radio(1).text, radio(2).text, radio(3).text], ["Static", "Breath", "Neon"])
            verify(!radio(4).visible && !slider(4).visible)
            compare(findChild(panel, "swatch3").border.color, Qt.color("#c0c0c0"))
            compare(findChild(panel, "colourText").text, "Color")
        }

        function test_initTrueSendsStaticLevelZeroAsOff() {
            ui_View.ledEffect = [1, 0, 2]
            panel.init(true)
            compare(ui_View.calls, ["ui_8DH_GetRGBLedEffect", ledCall(0, 0, 0, [1, 0, 2])])
            compare(panel.selModel, 0)
            compare(levels(), [0, 4, 4, 4])
        }

        function test_unknownEffectSelectsHiddenRadio() {
            ui_View.ledEffect = [6, 2, 4]
            panel.init(true)
            compare(ui_View.calls, ["ui_8DH_GetRGBLedEffect", ledCall(6, 1, 4, [6, 2, 4])])
            compare(panel.selModel, 3)
            compare(levels(), [4, 4, 4, 2])
            verify(!radio(1).checked && !radio(2).checked && !radio(3).checked)
            ui_View.clear()
            mouseClick(findChild(panel, "swatch1"))
            compare(panel.selectColor, 1)
            compare(ui_View.calls, [])
        }

        function test_trackClickOnSelectedSliderOnly() {
            mouseClick(track(2), 70, 5)
            compare(slider(2).value, 2)
            compare(ui_View.calls, [ledCall(2, 4, 3, [2, 2, 3])])
            compare(panel.clicks, 1)
            ui_View.clear()
            // on the knob of the level shown: nothing is sent, no track click
            mouseClick(track(2), 63, 5)
            mouseClick(track(2), 120, 5)
            compare(ui_View.calls, [ledCall(2, 6, 3, [2, 3, 3])])
            ui_View.clear()
            // the level already shown, beside its knob, then the far end
            mouseClick(track(2), 110, 5)
            compare(ui_View.calls, [])
            mouseClick(track(2), 127, 5)
            compare(ui_View.calls, [ledCall(2, 10, 3, [2, 4, 3])])
            compare(panel.clicks, 4)
            ui_View.clear()
            mouseClick(track(1), 60, 5)
            compare(slider(1).value, 4)
            compare(ui_View.calls, [])
        }

        function test_radioSendsItsOwnLevelThenSelects() {
            mouseClick(radio(1))
            compare(ui_View.calls, [ledCall(1, 10, 3, [1, 4, 3])])
            compare(panel.selModel, 0)
            ui_View.clear()
            mouseClick(track(1), 40, 5)
            compare(ui_View.calls, [ledCall(1, 2, 3, [1, 1, 3])])
        }

        function test_colourResendsSelectedEffect() {
            mouseClick(findChild(panel, "swatch4"))
            compare(panel.selectColor, 4)
            compare(ui_View.calls, [ledCall(2, 2, 4, [2, 1, 4])])
            compare(findChild(panel, "swatch3").border.color, Qt.color("transparent"))
        }

        function test_knobDragSendsOnlyAChangeAtRelease() {
            var area = findChild(slider(2), "knobArea")
            mousePress(area, 9, 9)
            verify(!list.interactive)
            dragTo(2, 125)
            compare(slider(2).value, 4)
            dragTo(2, 40)
            compare(slider(2).value, 1)
            mouseRelease(area, 9, 9)
            verify(list.interactive)
            compare(ui_View.calls, [])
            mousePress(area, 9, 9)
            dragTo(2, -20)
            compare(slider(2).value, 0)
            mouseRelease(area, 9, 9)
            compare(ui_View.calls, [ledCall(2, 0, 3, [2, 0, 3])])
        }
    }
}
