import QtQuick
import QtTest
import "EdgeCrossing.js" as EdgeCrossing

// The root document: power-on, busy lock, entry points, dragging.
Item {
    id: top
    width: 1000
    height: 640

    Loader {
        id: loader
        source: "qrc:/modules/qml/main"
    }
    property var root: loader.item

    SignalSpy { id: keySpy; target: loader.item; signalName: "msg_KB" }
    SignalSpy { id: mouseSpy; target: loader.item; signalName: "msg_MS" }

    TestCase {
        id: test
        name: "MainScene"
        when: windowShown && loader.status === Loader.Ready

        function child(name) {
            return findChild(root, name)
        }

        function init() {
            ui_View.clear()
        }

        function test_1_powerOnThenLockEnds() {
            verify(!root.visible)
            root.initUI()
            verify(root.visible)
            verify(root.isPowerOn)
            compare(root.language, 0)
            compare(ui_View.calls.slice(0, 6), ["setEnabled false", "getLang", "getProfile",
                                                "ui_02H_SetCurrentProfile 3", "mouseReadProfile 0",
                                                "mouseReadProfile 1"])
            // Then the pages read what is stored, in their order, and write nothing
            // to the mouse or the desktop.
            var order = ["getNameList 0", "getKeydefine 0", "getKeydefine 15", "getXYSensitive 0",
                         "ui_91H_GetDPISet", "ui_8DH_GetRGBLedEffect", "ui_81H_GetReportRate", "getCursorSpeed",
                         "getDoubleClickSpeed", "getVerticalScrollLines"]
            var last = 5
            for (var i = 0; i < order.length; ++i) {
                var at = ui_View.calls.indexOf(order[i])
                verify(at > last, order[i] + " read in its turn")
                last = at
            }
            var writes = ui_View.calls.filter(function (c) {
                return /^(ui_(01|0D|11)H|mouseSet|set(?!Enabled)[A-Z]|saveMacroIni|sendMacroData)/.test(c)
            })
            compare(writes, [])
            verify(child("protectUIItem").visible)
            verify(child("powerOnLogo").visible)
            verify(!child("mainScreen").visible)
            tryCompare(ui_View, "enabled", true, 3000)
            verify(!child("protectUIItem").visible)
            verify(!child("powerOnLogo").visible)
            verify(child("mainScreen").visible)
        }

        function test_2_secondInitDoesNothing() {
            root.initUI()
            compare(ui_View.calls, [])
        }

        function test_3_lockOfZeroEndsOnNextPass() {
            root.setProtectUI(0)
            compare(ui_View.calls, ["setEnabled false"])
            verify(child("protectUIItem").visible)
            tryCompare(ui_View, "enabled", true, 500)
            verify(!child("protectUIItem").visible)
        }

        function test_4_lockLastsItsInterval() {
            root.setProtectUI(300)
            wait(150)
            verify(!ui_View.enabled)
            tryCompare(ui_View, "enabled", true, 1000)
        }

        function test_4b_lockLastsWhileWritesAreQueued() {
            ui_View.pendingTransfers = 3
            root.setProtectUI(0)
            wait(300)
            verify(!ui_View.enabled)
            verify(child("protectUIItem").visible)
            ui_View.pendingTransfers = 0
            tryCompare(ui_View, "enabled", true, 1000)
            verify(!child("protectUIItem").visible)
        }

        function test_5_entryPointsEmitSignals() {
            keySpy.clear()
            mouseSpy.clear()
            root.detectKeyboard(true, 4)
            root.detectMouse(false, 0xF1, 10, 20)
            compare(keySpy.count, 1)
            compare(keySpy.signalArguments[0][0], true)
            compare(keySpy.signalArguments[0][1], 4)
            compare(mouseSpy.count, 1)
            compare(mouseSpy.signalArguments[0][1], 0xF1)
            compare(mouseSpy.signalArguments[0][3], 20)
        }

        function test_7_windowButtonsAndHelpMenu() {
            var menu = child("askMenu")
            verify(!menu.visible)
            mouseClick(child("minimizeButton"))
            mouseClick(child("closeButton"))
            compare(ui_View.calls, ["onMinimize", "onClose"])
            mouseClick(child("helpButton"))
            verify(menu.visible)
            compare(child("askMenuRow1").children[0].text, "update")
            compare(child("askMenuRow2").children[0].text, "verison:1.0")
            mouseClick(child("askMenuRow1"))
            verify(!menu.visible)
            compare(ui_View.calls, ["onMinimize", "onClose", "openUpdateExe"])

            // A press on empty space closes the menu without choosing.
            mouseClick(child("helpButton"))
            verify(menu.visible)
            mouseClick(root, 400, 400)
            verify(!menu.visible)
            mouseClick(child("helpButton"))
            mouseClick(child("askMenuRow2"))
            compare(ui_View.calls.filter(function (c) { return c === "openUpdateExe" }).length, 1)
        }

        function test_8_rightColumnScrolls() {
            var list = child("panelRight")
            var bar = child("flickableBar")
            compare(list.height, Math.min(list.contentHeight, 563))
            verify(list.contentHeight > 563)  // five open panels do not fit
            compare(bar.y, 0)
            verify(bar.height < 563)
            bar.dragBy(100)
            compare(list.contentY, 100)
            verify(bar.y > 0)
            bar.dragBy(-500)
            compare(list.contentY, 0)
            bar.dragBy(100000)  // one fast jump stops at the end of the content
            compare(list.contentY, list.contentHeight - list.height)
            bar.dragBy(10)
            var end = list.contentY
            compare(end, list.contentHeight - list.height)
            bar.dragBy(10)
            compare(list.contentY, end)
            bar.dragBy(-10)
            compare(list.contentY, end - 10)
            list.contentY = 0
        }

        // The scroll bar's round top is smooth: crossing it column by column
        // from above, the first pixel lighter than what lies above the bar is
        // mostly a blend of the two. A stepped end (a gradient-filled round
        // Rectangle under the software scene graph) goes straight from the
        // outside to the bar's own grey. (Its dark bottom end, on the dark
        // groove, is too faint to measure this way; it is drawn like the top.)
        function test_8b_scrollBarTopIsBlended() {
            var bar = child("flickableBar")
            waitForRendering(bar)
            var image = grabImage(top)
            function lightness(x, y) {
                var p = bar.mapToItem(top, x, y)
                return image.pixel(Math.round(p.x), Math.round(p.y)).r
            }
            // Each column downwards, from 3 px above the bar to 5 px into it.
            var edge = EdgeCrossing.cross(bar.width, -3, 6, function (x) { return lightness(x, -4) },
                                          lightness)
            // The two outer columns are the border only.
            compare(edge.crossed, bar.width - 2)
            verify(edge.blended > edge.crossed / 2, edge.blended + " of " + edge.crossed + " columns blended")
        }

        function test_9_factoryResetFromTheRoot() {
            var box = child("factorysure")
            var mask = child("mainMask")
            mouseClick(child("downItem"))
            verify(box.visible)
            verify(mask.visible)
            ui_View.clear()
            box.confirmed()
            // Locked first, then the current profile (3) is reset, then every
            // panel writes its settings.
            compare(ui_View.calls[0], "setEnabled false")
            compare(ui_View.calls[1], "resetProfile " + root.profileNo)
            var order = ["mouseSetXYSensitive", "ui_11H_SetDPISet", "ui_0DH_SetRGBLedEffect",
                         "ui_01H_SetReportRate", "setCursorSpeed", "setDoubleClickSpeed", "setVerticalScrollLines"]
            var last = 1
            for (var i = 0; i < order.length; ++i) {
                var at = ui_View.calls.findIndex(function (c) { return c.indexOf(order[i]) === 0 })
                verify(at > last, order[i] + " written after the one before it")
                last = at
            }
            tryCompare(ui_View, "enabled", true, 3000)
        }

        function test_91_keysReachTheOpenDialogOnly() {
            var single = child("singleKeyMain")
            root.detectKeyboard(true, 4)   // no dialog open: nobody takes it
            compare(single.textValue, "")
            root.showDialog(single)
            verify(child("mainMask").visible)
            root.detectKeyboard(true, 5)
            compare(single.textValue, "B")
            root.closeDialog(single)
            verify(!single.visible)
            verify(!child("mainMask").visible)
            compare(child("mouseMain").selectKey, -1)
        }

        function test_92_profileChangeWritesOnceOnClose() {
            var page = child("profileMain")
            mouseClick(child("profileBtn"))
            verify(page.visible)
            verify(child("mainMask").visible)
            ui_View.clear()
            page.changeProfile(3)   // the current one: nothing at all
            page.changeProfile(1)
            page.changeProfile(2)
            compare(root.profileNo, 2)
            compare(ui_View.calls.filter(function (c) { return c.indexOf("ui_02H") === 0 }),
                    ["ui_02H_SetCurrentProfile 1", "ui_02H_SetCurrentProfile 2"])
            verify(ui_View.calls.indexOf("getKeydefine 0") > 0)   // the panels follow
            compare(ui_View.calls.filter(function (c) { return c.indexOf("ui_11H_SetDPISet") === 0 }), [])
            ui_View.clear()
            page.closeUI()
            compare(ui_View.calls[0], "setEnabled false")
            compare(ui_View.calls.filter(function (c) { return c.indexOf("ui_11H_SetDPISet") === 0 }).length, 1)
            ui_View.clear()
            page.closeUI()   // nothing changed since: no lock, no writes
            compare(ui_View.calls, [])
            tryCompare(ui_View, "enabled", true, 3000)
            page.visible = false
            child("mainMask").visible = false
        }

        function test_6_dragMovesByOffset() {
            mousePress(root, 100, 100)
            mouseMove(root, 110, 95)
            mouseRelease(root, 110, 95)
            compare(ui_View.calls.filter(function (c) { return c.indexOf("on") === 0 }),
                    ["onXChanged 10", "onYChanged -5"])
        }
    }
}
