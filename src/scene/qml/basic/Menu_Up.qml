// The window buttons at the top right: help, minimize, close.
import QtQuick

Row {
    id: menuUp
    spacing: 5
    signal btnClicked(int btnIndex)

    GlyphButton { objectName: "helpButton"; glyph: "?"; onClicked: menuUp.btnClicked(2) }
    GlyphButton { objectName: "minimizeButton"; glyph: "–"; onClicked: menuUp.btnClicked(0) }
    GlyphButton { objectName: "closeButton"; glyph: "×"; onClicked: menuUp.btnClicked(1) }
}
