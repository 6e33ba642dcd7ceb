import QtQuick
import QtTest
import "qrc:/modules/qml/Kz3"

// The mouse picture: views, tabs, callouts, and presses elsewhere passing through.
Item {
    id: testRoot
    width: 1000
    height: 640

    MouseArea {
        id: below
        anchors.fill: parent
        property int presses: 0
        onPressed: presses++
    }

    Component {
        id: pictureComponent
        Mouse {
            mainLang: { var l = []; l[17] = "Top View"; l[18] = "Side View"; return l }
            property int clicks: 0
            onClickMouse: clicks++
        }
    }

    TestCase {
        name: "Mouse"
        when: windowShown

        property var picture

        function init() {
            below.presses = 0
            picture = createTemporaryObject(pictureComponent, testRoot)
        }

        function view(name) { return findChild(picture, name + "View") }
        function tab(name) { return findChild(picture, name + "Tab") }
        function tabText(name) { return findChild(tab(name), "tabText") }
        function callout(viewName, button) { return findChild(view(viewName), "callout" + button) }

        function test_initialTopViewAndTabs() {
            compare([picture.isSide, picture.selectKey, picture.keyCount], [false, -1, 6])
            compare([view("top").visible, view("side").visible], [true, false])
            compare([view("top").x, view("top").y, view("top").width, view("top").height], [404, 72, 192, 419])
            compare([tabText("top").text, tabText("side").text], ["Top View", "Side View"])
            compare(tabText("top").color, Qt.color("#fa6726"))
            compare(tabText("side").color, Qt.color("#ffffff"))
            compare(tab("top").mapToItem(picture, 0, 0).y, 525)
            compare(tab("top").mapToItem(picture, 0, 0).x, 500 - 62)
        }

        function test_tabsSwitchViewAndReport() {
            mouseClick(tab("side"))
            compare(picture.isSide, true)
            compare([view("top").visible, view("side").visible], [false, true])
            compare([view("side").x, view("side").y], [(1000 - 397) / 2, 276])
            compare(tabText("side").color, Qt.color("#fa6726"))
            compare(tabText("top").color, Qt.color("#ffffff"))
            compare(picture.clicks, 1)
            mouseClick(tab("top"))
            compare(picture.isSide, false)
            compare(picture.clicks, 2)
            compare(below.presses, 0)
        }

        function test_calloutsFollowKeyCountAndSelection() {
            for (var b = 0; b < 9; ++b)
                compare(callout("top", b).visible, b < 6)
            picture.isSide = true
            for (b = 0; b < 9; ++b)
                compare(callout("side", b).visible, b < 6)
            picture.selectKey = 4
            compare(callout("top", 4).highlighted, true)
            compare(callout("top", 4).color, Qt.color("#fd4f00"))
            compare(callout("top", 3).highlighted, false)
            compare(callout("side", 4).highlighted, true)
            picture.isSide = false
            picture.keyCount = 8
            compare(callout("top", 7).visible, true)
            compare(callout("top", 8).visible, false)
            compare(callout("top", 2).children[0].text, "3")
        }

        function test_pressesOutsideTabsPassThrough() {
            mousePress(testRoot, 500, 200)
            mouseRelease(testRoot, 500, 200)
            mousePress(testRoot, 100, 100)
            mouseRelease(testRoot, 100, 100)
            compare(below.presses, 2)
        }
    }
}
