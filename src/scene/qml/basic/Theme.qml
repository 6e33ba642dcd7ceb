// The scene's look in one place: the accent colour, the text font and sizes,
// the dialog colours and the collapse/expand time. Pages read it as `Theme`.
pragma Singleton
import QtQuick

QtObject {
    readonly property color accent: "#fd4f00"
    readonly property color text: "#ffffff"
    // Dialog backdrops, their borders and title strips, and plain buttons.
    readonly property color dialogColor: "#1a1a1a"
    readonly property color dialogBorder: "#3a3a3a"
    readonly property color titleStrip: "#1e1e1e"
    readonly property color button: "#7d7d7d"
    readonly property color buttonBorder: "#4e3434"
    // Beneath an open dialog.
    readonly property color overlay: "#90000000"

    // The face every text asks for; the system stands in where it is missing.
    readonly property string fontFamily: "微软雅黑"
    readonly property int fontMinSize: 10
    readonly property int fontNormalSize: 12
    readonly property int fontMiddleSize: 14
    readonly property int fontMaxSize: 16
    readonly property int animationSpeed: 300
}
