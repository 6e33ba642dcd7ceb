// The lighting effect of the current profile: one radio and one level slider
// per effect, and five fixed colours. Every change is emitted as
// setLED(effect, level, colour); the root answers it with writeLED(), which
// turns the level into the mouse's mode and stores the panel's own numbers.
import QtQuick

Frame {
    id: lightControl

    // Effect numbers 1 to 4; the fourth is kept for stored records but not shown.
    readonly property int effectCount: 4
    readonly property int shownEffects: 3
    readonly property var swatchColours: ["#ffffff", "#ff0000", "#0000ff", "#00ff00", "#ff00ff"]
    readonly property var levelTexts: [["0%", "25%", "50%", "75%", "100%"], ["4s", "5s", "6s", "7s", "8s"],
        ["3s", "6s", "9s", "12s", "15s"], ["3s", "6s", "9s", "12s", "15s"]]
    // Mode sent for levels 0 to 4.
    readonly property var levelModes: [0, 2, 4, 6, 10]
    property var radioTexts: ["", "", "", ""]
    property alias selModel: radioColumn.selModel
    property alias selectColor: swatchRow.selectColor

    signal setLED(int effect, int option1, int option2)
    signal clickLightControl()

    title: langText(4)
    bodyHeight: 141

    function slider(effect) {
        return sliders.itemAt(effect - 1)
    }

    function levelOf(effect) {
        return slider(effect).value
    }

    // The call for one record: a static light at level 0 is switched off, the
    // stored record keeps what the panel shows.
    function ledCall(effect, option1, option2) {
        var record = [effect, option1, option2]
        if (effect === 1 && option1 === 0)
            return [0, 0, 0, record]
        if (effect >= 1 && effect <= effectCount && option1 >= 0 && option1 < levelModes.length)
            return [effect, levelModes[option1], option2, record]
        return [effect, 1, option2, record]
    }

    function writeLED(effect, option1, option2) {
        var c = ledCall(Number(effect), Number(option1), Number(option2))
        ui_View.ui_0DH_SetRGBLedEffect(c[0], c[1], c[2], c[3])
    }

    // Missing entries of the stored record keep what the panel shows.
    function storedNumber(record, i, fallback) {
        return record && i < record.length ? Number(record[i]) : fallback
    }

    function init(isSendData) {
        radioTexts = [langText(5), langText(6), langText(7), langText(8)]
        var record = ui_View.ui_8DH_GetRGBLedEffect()
        var effect = storedNumber(record, 0, selModel + 1)
        var level = storedNumber(record, 1, 4)
        var colour = storedNumber(record, 2, selectColor)
        selectColor = colour
        for (var i = 1; i <= effectCount; ++i)
            slider(i).setValue(4)
        var shown = effect >= 1 && effect <= shownEffects ? effect : effectCount
        selModel = shown - 1
        slider(shown).setValue(level)
        if (isSendData)
            setLED(effect, level, colour)
    }

    function chooseEffect(effect) {
        setLED(effect, levelOf(effect), selectColor)
        selModel = effect - 1
    }

    function chooseColour(k) {
        selectColor = k
        if (selModel < shownEffects)
            setLED(selModel + 1, levelOf(selModel + 1), k)
    }

    Column {
        id: radioColumn
        objectName: "radioColumn"
        property int selModel: 0
        x: 9
        y: 15
        spacing: 16

        Repeater {
            model: lightControl.effectCount
            LedRadio {
                objectName: "ledRadio" + (index + 1)
                visible: index < lightControl.shownEffects
                checked: radioColumn.selModel === index
                text: lightControl.radioTexts[index]
                fontFamily: lightControl.fontFamily
                fontSize: lightControl.fontMinSize
                fontColor: lightControl.fontColor
                onClicked: lightControl.chooseEffect(index + 1)
            }
        }
    }

    Column {
        x: 100
        y: 15
        spacing: 21

        Repeater {
            id: sliders
            model: lightControl.effectCount
            StepSlider {
                id: levelSlider
                readonly property int effectIndex: index
                objectName: "ledSlider" + (index + 1)
                width: 128
                trackHeight: 11
                notches: [4, 34, 63, 93, 122]
                thresholds: [34, 63, 93, 122]
                visible: index < lightControl.shownEffects
                enabled: radioColumn.selModel === index
                onStepChosen: function (v) { lightControl.setLED(index + 1, v, lightControl.selectColor) }
                onTrackClicked: lightControl.clickLightControl()
                onPressStarted: lightControl.holdFlick(true)
                onPressEnded: lightControl.holdFlick(false)

                Repeater {
                    model: 5
                    Text {
                        x: levelSlider.notches[index] - width / 2
                        y: levelSlider.trackHeight + 3
                        text: lightControl.levelTexts[levelSlider.effectIndex][index]
                        font.family: lightControl.fontFamily
                        font.pixelSize: 8
                        color: "#b4b4b4"
                    }
                }
            }
        }
    }

    Text {
        objectName: "colourText"
        anchors.right: radioColumn.right
        y: 109
        text: lightControl.langText(30)
        font.family: lightControl.fontFamily
        font.pixelSize: lightControl.fontMinSize
        color: lightControl.fontColor
    }

    Row {
        id: swatchRow
        property int selectColor: 0
        x: 100
        y: 112
        spacing: 9

        Repeater {
            model: lightControl.swatchColours
            Rectangle {
                objectName: "swatch" + index
                width: 12
                height: 12
                color: modelData
                border.width: 1
                border.color: swatchRow.selectColor === index ? "#c0c0c0" : "transparent"

                MouseArea {
                    anchors.fill: parent
                    onClicked: lightControl.chooseColour(index)
                }
            }
        }
    }
}
