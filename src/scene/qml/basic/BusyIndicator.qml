// "LOADING ......", pulsing while the scene is locked.
import QtQuick

Item {
    id: busy
    property bool isBusy: false
    property string fontFamily
    property int fontSize: 12
    property color fontColor: "#ffffff"

    function setBusy(_isBusy) {
        isBusy = _isBusy
    }

    visible: isBusy
    width: label.implicitWidth
    height: label.implicitHeight

    Text {
        id: label
        text: "LOADING ......"
        font.family: busy.fontFamily
        font.pixelSize: busy.fontSize
        color: busy.fontColor

        SequentialAnimation on opacity {
            running: busy.isBusy
            loops: Animation.Infinite
            NumberAnimation { from: 1.0; to: 0.2; duration: 400 }
            NumberAnimation { from: 0.2; to: 1.0; duration: 400 }
        }
    }
}
