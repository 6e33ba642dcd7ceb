// The speed panel shared by mouse speed and double-click speed: the gauge with
// "Slow" and "Fast" beside it. The gauge follows the pointer while pressed; the
// value is handed on (valueChosen) only on release.
import QtQuick

Frame {
    id: speedPanel

    property int value: 5

    signal dialPressed()
    signal valueChosen(int value)

    bodyHeight: 128

    SpeedDial {
        id: dial
        objectName: "speedDial"
        anchors.centerIn: parent
        value: speedPanel.value
        onPointed: function (v) { speedPanel.value = v }
        onPressStarted: {
            speedPanel.holdFlick(true)
            speedPanel.dialPressed()
        }
        onPressEnded: {
            speedPanel.holdFlick(false)
            speedPanel.valueChosen(speedPanel.value)
        }
    }

    Text {
        anchors.right: dial.left
        anchors.rightMargin: 6
        y: 78
        text: speedPanel.langText(13)
        font.family: speedPanel.fontFamily
        font.pixelSize: speedPanel.fontNormalSize
        color: speedPanel.fontColor
    }

    Text {
        anchors.left: dial.right
        anchors.leftMargin: 6
        y: 78
        text: speedPanel.langText(14)
        font.family: speedPanel.fontFamily
        font.pixelSize: speedPanel.fontNormalSize
        color: speedPanel.fontColor
    }
}
