// The window backdrop.
import QtQuick

Item {
    width: 1000
    height: 640

    Image {
        objectName: "backdrop"
        anchors.fill: parent
        source: "qrc:/modules/img/background.png"
    }
}
