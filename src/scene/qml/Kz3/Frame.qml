// A collapsible panel of the main screen: the 242 x 18 title bar and a clipped
// body below it. Panels are written as a Frame with their controls as children
// (they land on the body plate); clicking the title bar collapses or expands the
// panel with the two animations below, so no panel repeats that logic.
import QtQuick
import "../basic/SceneHelpers.js" as Helpers

Item {
    id: frame

    property string title
    property int bodyHeight: 0
    property bool isOpen: true
    readonly property int titleHeight: 18
    readonly property int fullHeight: titleHeight + bodyHeight
    readonly property bool animating: collapseAnimation.running || expandAnimation.running

    // Set by the root from its own properties.
    property var mainLang: []
    property int language: 0
    property string fontFamily
    property int fontMinSize: 10
    property int fontNormalSize: 12
    property color fontColor: "#ffffff"
    property int animation_speed: 300
    // The column's list; a pressed slider or dial switches its flicking off.
    property Item flickArea: null

    default property alias content: plate.data

    signal openCloseMenu()
    signal clickFrame()

    width: 242
    height: fullHeight

    function holdFlick(held) {
        if (flickArea)
            flickArea.interactive = !held
    }

    function openClose() {
        if (animating)
            return
        if (isOpen)
            collapseAnimation.start()
        else
            expandAnimation.start()
    }

    function langText(index) {
        return Helpers.langText(mainLang, index)
    }

    onOpenCloseMenu: openClose()

    Rectangle {
        id: titleBar
        objectName: "titleBar"
        width: 242
        height: frame.titleHeight
        color: "#1a1a1a"

        Text {
            x: 7
            anchors.verticalCenter: parent.verticalCenter
            text: frame.title
            font.family: frame.fontFamily
            font.pixelSize: frame.fontNormalSize
            color: frame.fontColor
        }

        Text {
            anchors.right: parent.right
            anchors.rightMargin: 7
            anchors.verticalCenter: parent.verticalCenter
            text: "—"
            font.family: frame.fontFamily
            font.pixelSize: frame.fontNormalSize
            color: frame.fontColor
        }

        MouseArea {
            anchors.fill: parent
            onClicked: {
                frame.openCloseMenu()
                frame.clickFrame()
            }
        }
    }

    Item {
        id: body
        y: frame.titleHeight
        width: 242
        height: frame.bodyHeight
        clip: true
        // Collapsed: nothing of the body can be seen or reached.
        visible: frame.height > frame.titleHeight

        Rectangle {
            id: plate
            objectName: "bodyPlate"
            width: 242
            height: frame.bodyHeight
            color: "#b31a1a1a"
        }
    }

    ParallelAnimation {
        id: collapseAnimation
        NumberAnimation {
            target: plate; property: "y"; from: 0; to: -frame.bodyHeight
            duration: frame.animation_speed; easing.type: Easing.OutQuint
        }
        NumberAnimation {
            target: frame; property: "height"; from: frame.fullHeight; to: frame.titleHeight
            duration: frame.animation_speed; easing.type: Easing.OutQuint
        }
        onFinished: frame.isOpen = false
    }

    ParallelAnimation {
        id: expandAnimation
        NumberAnimation {
            target: plate; property: "y"; from: -frame.bodyHeight; to: 0
            duration: frame.animation_speed; easing.type: Easing.OutQuint
        }
        NumberAnimation {
            target: frame; property: "height"; from: frame.titleHeight; to: frame.fullHeight
            duration: frame.animation_speed; easing.type: Easing.OutQuint
        }
        onFinished: frame.isOpen = true
    }
}
