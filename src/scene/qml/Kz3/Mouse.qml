// The mouse picture in the centre of the main screen: a drawn top or side view
// with one numbered callout per button (the selected one highlighted) and the
// two view tabs. Only the tabs take the pointer; everything else lets presses
// through to the main screen below.
import QtQuick
import "../basic/SceneHelpers.js" as Helpers
import "../basic"

Item {
    id: picture

    property bool isSide: false
    property int selectKey: -1
    property int keyCount: 6

    property var mainLang: []
    property string fontFamily
    property int fontMinSize: 10
    property color fontColor: "#ffffff"

    readonly property color accent: Theme.accent
    readonly property color plate: "#1a1a1a"
    readonly property color edge: "#4a4a4a"
    // Callout centres per button, in each view's own coordinates.
    readonly property var topCallouts: [[52, 58], [140, 58], [96, 24], [-14, 168], [-14, 214],
                                        [96, 118], [96, 150], [52, 300], [140, 300]]
    readonly property var sideCallouts: [[330, -14], [300, -14], [280, 10], [170, 40], [120, 40],
                                         [240, -14], [215, -14], [60, 60], [30, 60]]

    signal clickMouse()

    width: 1000
    height: 640

    function langText(index) {
        return Helpers.langText(mainLang, index)
    }

    function showView(side) {
        isSide = side
        clickMouse()
    }

    component Callout: Rectangle {
        id: callout
        property int button
        property var place
        readonly property bool highlighted: picture.selectKey === button
        objectName: "callout" + button
        x: place[0] - width / 2
        y: place[1] - height / 2
        width: 20
        height: 20
        radius: 10
        visible: button < picture.keyCount
        color: highlighted ? picture.accent : picture.plate
        border.width: 1
        border.color: highlighted ? "#ffffff" : picture.accent
        Text {
            anchors.centerIn: parent
            text: callout.button + 1
            font.family: picture.fontFamily
            font.pixelSize: picture.fontMinSize
            font.bold: true
            color: picture.fontColor
        }
    }

    component Callouts: Item {
        id: callouts
        property var places
        Repeater {
            model: 9
            Callout {
                button: index
                place: callouts.places[index]
            }
        }
    }

    // Top view: the shell, the split between the two main buttons, the wheel,
    // the two DPI buttons behind it and the two thumb buttons on the left flank.
    Item {
        id: topView
        objectName: "topView"
        width: 192
        height: 419
        x: (picture.width - width) / 2
        y: 72
        visible: !picture.isSide

        Rectangle {
            anchors.fill: parent
            radius: 90
            color: picture.plate
            border.width: 2
            border.color: picture.edge
        }
        Rectangle { x: 95; y: 4; width: 2; height: 170; color: picture.edge }
        Rectangle { x: 8; y: 172; width: 176; height: 2; color: picture.edge }
        Rectangle { x: 86; y: 40; width: 20; height: 52; radius: 9; color: "#2c2c2c"; border.color: picture.accent }
        Rectangle { x: 88; y: 108; width: 16; height: 20; radius: 3; color: "#2c2c2c"; border.color: picture.edge }
        Rectangle { x: 88; y: 140; width: 16; height: 20; radius: 3; color: "#2c2c2c"; border.color: picture.edge }
        Rectangle { x: -2; y: 150; width: 8; height: 36; radius: 3; color: "#2c2c2c"; border.color: picture.edge }
        Rectangle { x: -2; y: 196; width: 8; height: 36; radius: 3; color: "#2c2c2c"; border.color: picture.edge }
        Rectangle { x: 66; y: 330; width: 60; height: 4; radius: 2; color: picture.accent }

        Callouts { places: picture.topCallouts }
    }

    // Side view (left flank): the profile of the shell and the thumb buttons.
    Item {
        id: sideView
        objectName: "sideView"
        width: 397
        height: 112
        x: (picture.width - width) / 2
        y: 276
        visible: picture.isSide

        Rectangle {
            x: 0; y: 20; width: 397; height: 92
            radius: 46
            color: picture.plate
            border.width: 2
            border.color: picture.edge
        }
        Rectangle { x: 60; y: 0; width: 300; height: 60; radius: 30; color: picture.plate; border.width: 2; border.color: picture.edge }
        Rectangle { x: 150; y: 30; width: 40; height: 16; radius: 4; color: "#2c2c2c"; border.color: picture.edge }
        Rectangle { x: 100; y: 30; width: 40; height: 16; radius: 4; color: "#2c2c2c"; border.color: picture.edge }
        Rectangle { x: 20; y: 96; width: 357; height: 3; radius: 1; color: picture.accent }

        Callouts { places: picture.sideCallouts }
    }

    component ViewTab: Rectangle {
        id: tab
        property bool side
        property string label
        readonly property bool shown: picture.isSide === side
        width: 62
        height: 29
        radius: 3
        color: shown ? picture.plate : (tabArea.containsMouse ? "#2c2c2c" : "#b31a1a1a")
        border.width: 1
        border.color: shown || tabArea.containsMouse ? picture.accent : picture.edge
        Text {
            objectName: "tabText"
            anchors.centerIn: parent
            text: tab.label
            font.family: picture.fontFamily
            font.pixelSize: picture.fontMinSize
            font.bold: true
            color: tab.shown ? "#fa6726" : "#ffffff"
        }
        MouseArea {
            id: tabArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: picture.showView(tab.side)
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 525
        ViewTab { objectName: "topTab"; side: false; label: picture.langText(17) }
        ViewTab { objectName: "sideTab"; side: true; label: picture.langText(18) }
    }
}
