// A stand-in scene that records every entry point the program calls.
import QtQuick

Item {
    width: 1000
    height: 640
    property var calls: []

    function note(text) {
        calls = calls.concat([text])
    }
    function initUI() { note("initUI") }
    function run() { note("run") }
    function rewriteProfile() { note("rewriteProfile") }
    function setProtectUI(interval) { note("setProtectUI " + interval) }
    function detectKeyboard(isDown, usbCode) { note("key " + isDown + " " + usbCode) }
    function detectMouse(isDown, mouseCode, x, y) { note("mouse " + isDown + " " + mouseCode) }
}
