// The context menu of the macro editor's action list: six rows of 21 px, the
// row under the pointer in the accent colour. Choosing a row reports its
// number with `chosen` and closes the menu.
import QtQuick
import "../basic"

Rectangle {
    id: menu

    property var texts: []
    property string fontFamily
    property int fontSize: 12
    property color fontColor: "#ffffff"

    signal chosen(int cmd)

    width: 159
    height: 126
    visible: false
    color: "#7d7d7d"
    border.color: "#7d7d7d"

    function openAt(px, py) {
        x = px
        y = py + 3
        visible = true
    }

    Column {
        Repeater {
            model: menu.texts
            delegate: Rectangle {
                objectName: "menuItem" + index
                width: menu.width
                height: 21
                color: rowArea.containsMouse ? Theme.accent : "transparent"

                Text {
                    x: 6
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData
                    font.family: menu.fontFamily
                    font.pixelSize: menu.fontSize
                    color: menu.fontColor
                }

                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        menu.visible = false
                        menu.chosen(index)
                    }
                }
            }
        }
    }
}
