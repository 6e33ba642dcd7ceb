// The window backdrop.
import QtQuick

Item {
    width: 1000
    height: 640

    Image {
        objectName: "backdrop"
        anchors.fill: parent
        // Decoded only while it can be seen: not behind the power-on image and
        // not while the window waits hidden in the notification area. The
        // picture costs 2.5 MB once decoded; out of the image cache, it is
        // freed as soon as it is let go.
        cache: false
        source: parent.visible && Window.window !== null && Window.window.visible
                ? "qrc:/modules/img/background.png" : ""
    }
}
