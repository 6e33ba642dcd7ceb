// Drags the window: each pointer move while pressed moves it by the pointer's
// offset from the press point, so the grabbed point stays under the pointer.
import QtQuick

MouseArea {
    id: area
    property point pressPoint
    signal pressedHere()

    onPressed: function (mouse) {
        pressPoint = Qt.point(mouse.x, mouse.y)
        area.pressedHere()
    }
    onPositionChanged: function (mouse) {
        if (!pressed)
            return
        ui_Ctl.onXChanged(mouse.x - pressPoint.x)
        ui_Ctl.onYChanged(mouse.y - pressPoint.y)
    }
}
