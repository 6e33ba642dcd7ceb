import QtQuick
import QtTest
import "EdgeCrossing.js" as EdgeCrossing
import "qrc:/modules/qml/Kz3"

// The X/Y sensitivity panel against the fake bridge.
Item {
    id: testRoot
    width: 400
    height: 400

    Component {
        id: panelComponent
        XySetting {
            mainLang: ["Axis Sensitivity", "x-Axis", "y-Axis"]
            property int clicks: 0
            onClickXySetting: clicks++
        }
    }

    TestCase {
        name: "XySetting"
        when: windowShown

        property var panel

        function init() {
            ui_View.xySensitive = ["2", "7"]
            panel = createTemporaryObject(panelComponent, testRoot)
            panel.init(false)
            ui_View.clear()
        }

        function slider(axis) { return findChild(panel, axis + "Slider") }
        function writes(x, y) {
            return ["setXYSensitive 0 " + x, "setXYSensitive 1 " + y,
                    "mouseSetXYSensitive " + (x + 1) * 20 + " " + (y + 1) * 20]
        }
        function dragTo(axis, trackX) {
            var area = findChild(slider(axis), "knobArea")
            var p = area.mapFromItem(findChild(slider(axis), "track"), trackX, 7)
            mouseMove(area, p.x, p.y)
        }

        // The fill's round left end is smooth: crossing it row by row, the
        // first pixel with any red in it is mostly a blend of the fill and
        // what lies around it. A stepped end (a gradient-filled round
        // Rectangle under the software scene graph) goes straight from no red
        // to the full red of the fill.
        function test_fillEndIsBlended() {
            var track = findChild(slider("x"), "track")
            waitForRendering(track)
            var image = grabImage(testRoot)
            function redness(x, y) {
                var p = track.mapToItem(testRoot, x, y)
                var c = image.pixel(Math.round(p.x), Math.round(p.y))
                return c.r - c.g
            }
            // Each row rightwards, from 2 px left of the track.
            var edge = EdgeCrossing.cross(track.height, -2, track.height, function (y) { return redness(-3, y) },
                                          function (y, x) { return redness(x, y) })
            compare(edge.crossed, track.height)
            verify(edge.blended > edge.crossed / 2, edge.blended + " of " + edge.crossed + " rows blended")
        }

        function test_initFalseShowsStoredStepsWithoutWriting() {
            panel.init(false)
            compare(ui_View.calls, ["getXYSensitive 0", "getXYSensitive 1"])
            compare([panel.xValue, panel.yValue], [2, 7])
            compare(findChild(slider("x"), "knob").x, 52 - 6)
            compare(panel.title, "Axis Sensitivity")
            compare([findChild(panel, "xText").text, findChild(panel, "yText").text], ["x-Axis", "y-Axis"])
        }

        function test_initTrueSendsStoredSteps() {
            ui_View.xySensitive = []
            panel.init(true)
            compare(ui_View.calls, ["getXYSensitive 0", "getXYSensitive 1", "mouseSetXYSensitive 100 100"])
            compare(panel.xValue, 4)
            ui_View.xySensitive = ["12", "-1"]
            panel.init(false)
            compare([panel.xValue, panel.yValue], [9, 9])
        }

        function test_trackClickWritesBothAxes() {
            mouseClick(findChild(slider("x"), "trackArea"), 140, 7)
            compare(panel.xValue, 6)
            compare(ui_View.calls, writes(6, 7))
            ui_View.clear()
            mouseClick(findChild(slider("y"), "trackArea"), 207, 7)
            compare(ui_View.calls, writes(6, 9))
            ui_View.clear()
            mouseClick(findChild(slider("y"), "trackArea"), 2, 7)
            compare(ui_View.calls, writes(6, 0))
            ui_View.clear()
            // the step shown, beside its knob
            mouseClick(findChild(slider("x"), "trackArea"), 154, 7)
            compare(ui_View.calls, [])
            compare(panel.clicks, 4)
        }

        function test_knobClickAndDrag() {
            var area = findChild(slider("x"), "knobArea")
            mouseClick(area, 9, 9)
            compare(panel.clicks, 1)
            compare(ui_View.calls, [])
            mousePress(area, 9, 9)
            dragTo("x", 190)
            compare(panel.xValue, 8)
            dragTo("x", 60)
            compare(panel.xValue, 2)
            mouseRelease(area, 9, 9)
            compare(ui_View.calls, [])
            mousePress(area, 9, 9)
            dragTo("x", 300)
            mouseRelease(area, 9, 9)
            compare(ui_View.calls, writes(9, 7))
        }
    }
}
