// The help menu: three rows, the one under the pointer highlighted; choosing a
// row reports it and closes the menu.
import QtQuick

Rectangle {
    id: menu
    property var rows: []
    property string fontFamily
    property int fontSize: 12
    property color fontColor: "#ffffff"
    signal chosen(int row)

    width: 159
    height: 64
    color: Theme.button
    border.color: Theme.button
    border.width: 1
    visible: false

    Column {
        x: 1
        y: 1
        Repeater {
            model: menu.rows
            Rectangle {
                objectName: "askMenuRow" + index
                width: menu.width - 2
                height: 21
                color: rowArea.containsMouse ? Theme.accent : "transparent"
                Text {
                    objectName: "askMenuText" + index
                    x: 6
                    width: parent.width - 2 * x
                    anchors.verticalCenter: parent.verticalCenter
                    elide: Text.ElideRight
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
