import QtQuick
import QtTest
import "EdgeCrossing.js" as EdgeCrossing
import "qrc:/modules/qml/Kz3"

// The four rate panels, wired to the bridge as the root wires them.
Item {
    id: testRoot
    width: 400
    height: 400

    property bool isScrollRateFocus: false
    readonly property var mainLang: ["Axis Sensitivity", "x-Axis", "y-Axis", "DPI Setting", "Lighting", "Static",
        "Breath", "Neon", "Finger \nTapping", "Report rate", "Mouse Speed", "Double-Click Speed", "Scroll Speed",
        "Slow", "Fast", "Number of Rows", "Scroll one Screen"]

    Flickable {
        id: list
        width: 300
        height: 300
        contentHeight: 600
    }

    Component {
        id: reportComponent
        ReportRate {
            id: panel
            mainLang: testRoot.mainLang
            flickArea: list
            property int clicks: 0
            onClickReportRate: clicks++
            onReportValueChanged: panel.writeReportRate()
        }
    }
    Component {
        id: mouseComponent
        MouseRate {
            id: panel
            mainLang: testRoot.mainLang
            flickArea: list
            property int clicks: 0
            onClickMouseRate: clicks++
            onMouseRateChange: function (v) { panel.writeMouseRate(v) }
        }
    }
    Component {
        id: doubleComponent
        DoubleRate {
            id: panel
            mainLang: testRoot.mainLang
            onDoubleRateChange: function (v) { panel.writeDoubleRate(v) }
        }
    }
    Component {
        id: scrollComponent
        ScrollRate {
            id: panel
            mainLang: testRoot.mainLang
            property var order: []
            onClickScrollRate: order.push("click")
            onLinesChange: function (v) {
                order.push("lines " + v)
                panel.writeLines(v)
            }
            onInputFocusChange: function (hasFocus) { testRoot.isScrollRateFocus = hasFocus }
        }
    }

    TestCase {
        name: "ReportRate"
        when: windowShown

        property var panel

        function init() {
            ui_View.reportRate = 1
            panel = createTemporaryObject(reportComponent, testRoot)
            ui_View.clear()
        }

        function test_initFalseWritesOnlyAChangedRate() {
            panel.init(false)
            compare(ui_View.calls, ["ui_81H_GetReportRate"])
            ui_View.reportRate = 4
            ui_View.clear()
            panel.init(false)
            compare(panel.reportValue, 4)
            compare(findChild(panel, "rateText").text, "250 Hz")
            compare(ui_View.calls, ["ui_81H_GetReportRate", "ui_01H_SetReportRate 4"])
        }

        function test_initTrueWritesTheRate() {
            panel.init(true)
            compare(ui_View.calls, ["ui_81H_GetReportRate", "ui_01H_SetReportRate 1"])
        }

        function test_storedRatesOutOfRange() {
            ui_View.reportRate = 16
            panel.init(false)
            compare(panel.reportValue, 8)
            compare(ui_View.calls, ["ui_81H_GetReportRate", "ui_01H_SetReportRate 8"])
            ui_View.reportRate = 0
            panel.init(false)
            compare(panel.reportValue, 0)
            compare(findChild(panel, "rateText").text, "125 Hz")
        }

        function test_dragWritesOncePerQuadrant() {
            var dial = findChild(panel, "reportDial")
            mousePress(dial, 20, 20)
            verify(!list.interactive)
            mouseMove(dial, 40, 30)
            mouseMove(dial, 100, 30)
            mouseMove(dial, 110, 40)
            mouseMove(dial, 100, 100)
            mouseMove(dial, 20, 100)
            compare(panel.clicks, 0)
            mouseRelease(dial, 20, 100)
            compare(ui_View.calls, ["ui_01H_SetReportRate 8", "ui_01H_SetReportRate 1", "ui_01H_SetReportRate 2",
                                    "ui_01H_SetReportRate 4"])
            compare(panel.clicks, 1)
            verify(list.interactive)
        }

        // The window as painted, read at points of the dial.
        function dialPixels(dial) {
            waitForRendering(dial)
            var image = grabImage(testRoot)
            return function (x, y) {
                var p = dial.mapToItem(testRoot, x, y)
                return image.pixel(p.x, p.y)
            }
        }

        // Each rate lights the quadrants clockwise from the top left up to its
        // own, and the painted ring shows it: the middle of each quadrant's
        // band is orange when lit and grey when not.
        function test_quadrantsLightClockwise_data() {
            return [
                { tag: "125 Hz", rate: 8, lit: [true, false, false, false] },
                { tag: "1000 Hz", rate: 1, lit: [true, true, false, false] },
                { tag: "500 Hz", rate: 2, lit: [true, true, true, false] },
                { tag: "250 Hz", rate: 4, lit: [true, true, true, true] },
                { tag: "stored 0", rate: 0, lit: [true, false, false, false] }
            ]
        }

        function test_quadrantsLightClockwise(data) {
            ui_View.reportRate = data.rate
            panel.init(false)
            var dial = findChild(panel, "reportDial")
            var pixel = dialPixels(dial)
            var bandMiddles = [[25, 25], [101, 25], [101, 101], [25, 101]]
            for (var i = 0; i < 4; ++i) {
                compare(findChild(dial, "quadrant" + i).lit, data.lit[i], "quadrant" + i)
                var c = pixel(bandMiddles[i][0], bandMiddles[i][1])
                var orange = c.r > 0.6 && c.r - c.g > 0.3
                var grey = c.r < 0.35 && Math.abs(c.r - c.g) < 0.05
                verify(data.lit[i] ? orange : grey, "quadrant" + i + " painted " + c)
            }
        }

        // The ring's rim is smooth: crossing the top-left quadrant's rim row by
        // row, the first pixel that differs from the outside is mostly a blend
        // of the two. A stepped rim (a gradient-filled round Rectangle under the
        // software scene graph) goes straight from the outside to the band.
        function test_ringRimIsBlended() {
            ui_View.reportRate = 8
            panel.init(false)
            var pixel = dialPixels(findChild(panel, "reportDial"))
            // Rows 2 to 57, from the left.
            var edge = EdgeCrossing.cross(56, 0, 60, function () { return pixel(0, 0).r },
                                          function (row, x) { return pixel(x, row + 2).r })
            compare(edge.crossed, 56)
            verify(edge.blended > edge.crossed / 2, edge.blended + " of " + edge.crossed + " rows blended")
        }
    }

    TestCase {
        name: "MouseRate"
        when: windowShown

        property var panel

        function init() {
            ui_View.cursorSpeed = 3
            panel = createTemporaryObject(mouseComponent, testRoot)
            ui_View.clear()
        }

        function test_initFalseReadsOnly() {
            panel.init(false)
            compare(panel.mouseRateValue, 3)
            compare(ui_View.calls, ["getCursorSpeed"])
        }

        function test_initTrueWrites() {
            panel.init(true)
            compare(ui_View.calls, ["getCursorSpeed", "setCursorSpeed 3"])
        }

        function test_dialFollowsPointerAndWritesOnRelease() {
            var dial = findChild(panel, "speedDial")
            mousePress(dial, 10, 80)
            compare(panel.mouseRateValue, 0)
            compare(panel.clicks, 1)
            verify(!list.interactive)
            mouseMove(dial, 130, 80)
            compare(panel.mouseRateValue, 10)
            // Just right of straight above the pivot: 90 degrees.
            mouseMove(dial, dial.width / 2 + 0.5, 10)
            compare(panel.mouseRateValue, 6)
            // Left, 45 degrees up: floor(45 / 18) + 1.
            mouseMove(dial, dial.width / 2 - 30, 40)
            compare(panel.mouseRateValue, 3)
            compare(ui_View.calls, [])
            mouseRelease(dial, dial.width / 2 - 30, 40)
            compare(ui_View.calls, ["setCursorSpeed 3"])
            verify(list.interactive)
        }
    }

    TestCase {
        name: "DoubleRate"
        when: windowShown

        function test_readsAndWritesDoubleClickSpeed() {
            ui_View.doubleClickSpeed = 7
            var panel = createTemporaryObject(doubleComponent, testRoot)
            ui_View.clear()
            panel.init(true)
            compare(panel.doubleRateValue, 7)
            compare(ui_View.calls, ["getDoubleClickSpeed", "setDoubleClickSpeed 7"])
            ui_View.clear()
            mouseClick(findChild(panel, "speedDial"), 130, 80)
            compare(ui_View.calls, ["setDoubleClickSpeed 10"])
        }
    }

    TestCase {
        name: "ScrollRate"
        when: windowShown

        property var panel
        property var input

        function init() {
            ui_View.scrollLines = 3
            panel = createTemporaryObject(scrollComponent, testRoot)
            input = findChild(panel, "linesInput")
            panel.init(false)
            ui_View.clear()
            panel.order = []
        }

        function test_initFalseShowsLinesWithoutWriting() {
            compare(input.text, "3")
            verify(findChild(panel, "rowsRadio").checked)
            ui_View.scrollLines = 1000
            panel.init(false)
            verify(findChild(panel, "screenRadio").checked)
            verify(!findChild(panel, "rowsRadio").checked)
            compare(ui_View.calls, ["getVerticalScrollLines"])
        }

        function test_initTrueWritesLines() {
            panel.init(true)
            compare(ui_View.calls, ["getVerticalScrollLines", "setVerticalScrollLines 3"])
        }

        function test_profileOnlyNoteWithoutDesktopSetting_data() {
            return [{ tag: "desktop applies lines", desktop: true }, { tag: "profile only", desktop: false }]
        }
        function test_profileOnlyNoteWithoutDesktopSetting(data) {
            ui_View.desktopScrollLines = data.desktop
            panel.init(false)
            ui_View.desktopScrollLines = true
            compare(findChild(panel, "profileOnlyNote").visible, !data.desktop)
        }

        function test_radios() {
            mouseClick(findChild(panel, "screenRadio"), 50, 6)
            compare(panel.order, ["click", "lines 1000"])
            compare(ui_View.calls, ["setVerticalScrollLines 1000"])
            compare(panel.lines, 1000)
            ui_View.clear()
            panel.order = []
            // The click reaches the radio through its text as well.
            mouseClick(findChild(panel, "rowsRadio"), 40, 6)
            compare(panel.order, ["lines 3", "click"])
            compare(ui_View.calls, ["setVerticalScrollLines 3"])
        }

        function test_focusLossWritesCorrectedNumber() {
            input.forceActiveFocus()
            verify(testRoot.isScrollRateFocus)
            input.text = ""
            // What a click elsewhere does through the root.
            panel.textInputFocus = false
            compare(input.text, "1")
            compare(ui_View.calls, ["setVerticalScrollLines 1"])
            verify(!testRoot.isScrollRateFocus)
        }

        function test_enterWritesAndKeepsOneScreenRadio() {
            mouseClick(findChild(panel, "screenRadio"), 50, 6)
            ui_View.clear()
            mouseClick(input, 10, 7)
            verify(input.activeFocus)
            verify(testRoot.isScrollRateFocus)
            keyClick(Qt.Key_End)
            keyClick(Qt.Key_Backspace)
            keyClick(Qt.Key_4)
            keyClick(Qt.Key_2)
            keyClick(Qt.Key_Return)
            verify(!input.activeFocus)
            verify(!testRoot.isScrollRateFocus)
            compare(ui_View.calls, ["setVerticalScrollLines 42"])
            verify(findChild(panel, "screenRadio").checked)
        }

        function test_arrowsStayInRangeAndWriteNothing() {
            input.text = "100"
            mouseClick(findChild(panel, "upArrow"))
            compare(input.text, "100")
            mouseClick(findChild(panel, "downArrow"))
            compare(input.text, "99")
            input.text = "1"
            mouseClick(findChild(panel, "downArrow"))
            compare(input.text, "1")
            mouseClick(findChild(panel, "upArrow"))
            compare(input.text, "2")
            input.text = "0"
            mouseClick(findChild(panel, "upArrow"))
            compare(input.text, "1")
            compare(ui_View.calls, [])
        }
    }
}
