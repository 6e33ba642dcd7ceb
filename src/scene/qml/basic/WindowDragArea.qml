// Drags the window: each pointer move while pressed moves it by the pointer's
// offset from the press point, so the grabbed point stays under the pointer.
// Where the window system ignores such moves (Wayland) it takes the drag over
// from the press, and the offsets are not sent.
import QtQuick

MouseArea {
    id: area
    property point pressPoint
    property bool systemMove: false
    signal pressedHere()

    onPressed: function (mouse) {
        pressPoint = Qt.point(mouse.x, mouse.y)
        area.pressedHere()
        systemMove = ui_Ctl.startSystemMove()
    }
    onPositionChanged: function (mouse) {
        if (!pressed || systemMove)
            return
        ui_Ctl.onXChanged(mouse.x - pressPoint.x)
        ui_Ctl.onYChanged(mouse.y - pressPoint.y)
    }
}
