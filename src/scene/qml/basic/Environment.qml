// The window backdrop.
import QtQuick

Item {
    id: environment
    width: 1000
    height: 640

    Image {
        objectName: "backdrop"
        anchors.fill: parent
        // Decoded when the main screen first shows, not behind the power-on
        // picture: the decode no longer holds up the first frame.
        source: environment.visible ? "qrc:/modules/img/background.png" : ""
    }
}
