// The window backdrop.
import QtQuick

Item {
    width: 1000
    height: 640

    Image {
        objectName: "backdrop"
        anchors.fill: parent
        source: "qrc:/modules/img/background.png"
        // Decoded on the image thread while the rest of the scene is created;
        // the main screen it sits under shows only after the power-on lock.
        asynchronous: true
    }
}
