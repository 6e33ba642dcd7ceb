import QtQuick
import QtTest
import "EdgeCrossing.js" as EdgeCrossing
import "qrc:/modules/qml/Kz3"

// The DPI panel, wired to the bridge as the root wires it.
Item {
    id: testRoot
    width: 400
    height: 400

    Flickable {
        id: list
        width: 300
        height: 300
        contentHeight: 600
    }

    Component {
        id: panelComponent
        DpiSetting {
            id: panel
            flickArea: list
            property int clicks: 0
            onClickDpiSetting: clicks++
            onDpiValueChange: panel.writeDpiSet()
            onDpiSelectChange: panel.writeDpiSet()
        }
    }

    TestCase {
        name: "DpiSetting"
        when: windowShown

        property var panel
        readonly property var stored: ["4000", "850", "1625", "16000", "200", "3200", "6400", "12000"]
        readonly property var storedFlags: ["1", "0", "1", "1", "0", "1", "0", "1"]
        readonly property var colours: [255, 0, 0, 0, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 0, 255,
            18, 52, 86, 1, 2, 3]

        function init() {
            ui_View.dpiSet = stored
            ui_View.dpiSelect = storedFlags
            ui_View.stageColours = colours
            panel = createTemporaryObject(panelComponent, testRoot)
            panel.init(false)
            ui_View.clear()
        }

        function slider(i) { return findChild(panel, "dpiSlider" + i) }
        function label(i) { return findChild(slider(i), "valueLabel").text }
        function setCall(values, flags) {
            return "ui_11H_SetDPISet 7 8 " + values.join(",") + " " + flags.join(",")
        }
        function withStage(list, i, v) {
            var copy = list.slice()
            copy[i] = v
            return copy
        }

        // The fill's round bottom is smooth: crossing it upwards column by
        // column, the first pixel with any red in it is mostly a blend of the
        // fill and the track. A stepped bottom (a gradient-filled round
        // Rectangle under the software scene graph) goes straight from the
        // track to the full red of the fill.
        function test_fillBottomIsBlended() {
            var fill = findChild(slider(0), "fill")
            waitForRendering(fill)
            var image = grabImage(testRoot)
            function redness(x, y) {
                var p = fill.mapToItem(testRoot, x, y)
                var c = image.pixel(Math.round(p.x), Math.round(p.y))
                return c.r - c.g
            }
            // Each column upwards, from 3 px under the fill's bottom to 7 px into it.
            var bottom = fill.height
            var edge = EdgeCrossing.cross(fill.width, 0, 11, function (x) { return redness(x, bottom + 4) },
                                          function (x, t) { return redness(x, bottom + 3 - t) })
            compare(edge.crossed, fill.width)
            verify(edge.blended > edge.crossed / 2, edge.blended + " of " + edge.crossed + " columns blended")
        }

        function test_initFalseShowsStoredWithoutWriting() {
            ui_View.dpiSet = ["400", "1625", "800", "16000", "200", "200", "200", "200"]
            panel.init(false)
            compare(ui_View.calls, ["ui_91H_GetDPISet", "ui_91H_GetDPISelect", "ui_90H_GetLED8StageColor 1"])
            compare(label(1), "1625")
            compare(slider(1).fillHeight, (1625 - 200) * 154 / 15800)
            compare(findChild(slider(3), "knob").y, 162 - 154 - 6)
            compare(panel.valueForDpi(), [400, 1625, 800, 16000, 200, 200, 200, 200])
            compare(panel.valueForDpiSelect(), [1, 0, 1, 1, 0, 1, 0, 1])
            compare(findChild(panel, "dpiToggle1").isSelect, false)
            compare(panel.stageColours[6], "#123456")
            compare(panel.stageColours[7], "#010203")
            verify(!slider(4).visible)
        }

        function test_trackClickWritesWholeSet() {
            mouseClick(findChild(slider(2), "trackArea"), 3, 0)
            compare(label(2), "16000")
            compare(ui_View.calls, [setCall(withStage(stored, 2, "16000"), storedFlags)])
            ui_View.clear()
            mouseClick(findChild(slider(2), "trackArea"), 3, 166)
            compare(ui_View.calls, [setCall(withStage(stored, 2, "200"), storedFlags)])
            ui_View.clear()
            // y 8 + 77: half of the fill, 50 * floor((7900 + 200) / 50)
            mouseClick(findChild(slider(1), "trackArea"), 3, 85)
            compare(ui_View.calls, [setCall(withStage(withStage(stored, 2, "200"), 1, "8100"), storedFlags)])
            compare(panel.clicks, 3)
        }

        function test_knobDragWritesOnceOnRelease() {
            var knob = findChild(slider(0), "knob")
            mousePress(knob, 6, 6)
            verify(!list.interactive)
            mouseMove(knob, 6, -300)
            compare(label(0), "16000")
            mouseMove(knob, 6, 400)
            compare(label(0), "200")
            mouseMove(knob, 6, 6 - 77)
            compare(label(0), "8100")
            compare(ui_View.calls, [])
            mouseRelease(knob, 6, 6)
            verify(list.interactive)
            compare(panel.clicks, 1)
            compare(ui_View.calls, [setCall(withStage(stored, 0, "8100"), storedFlags)])
        }

        function test_toggleFlipsAndWrites() {
            mouseClick(findChild(panel, "dpiToggle0"), -2, -2)
            compare(ui_View.calls, [setCall(stored, withStage(storedFlags, 0, "0"))])
            compare(panel.clicks, 1)
        }

        function test_initTrueWritesSetAndColoursOnce() {
            panel.init(true)
            compare(ui_View.calls, ["ui_91H_GetDPISet", "ui_91H_GetDPISelect", "ui_90H_GetLED8StageColor 1",
                                    setCall(stored, storedFlags), "mouseSetColor 1 " + colours.join(",")])
        }
    }
}
