// The resolution stages of the current profile: a slider and an enable toggle
// per stage. Every change is written as the whole set of eight stages; the
// root answers dpiValueChange and dpiSelectChange with writeDpiSet().
import QtQuick

Frame {
    id: dpiSetting

    property int dpiCount: 4
    readonly property int stageCount: 8
    // Stage colours as read from storage: 24 numbers, and as "#rrggbb" per stage.
    property var colourNumbers: []
    property var stageColours: ["#ff0000", "#0000ff", "#00ff00", "#ffff00", "#00ffff", "#ff00ff", "#ff00ff",
        "#ff00ff"]

    signal clickDpiSetting()
    signal dpiValueChange(int dpiIndex, string dpiData)
    signal dpiSelectChange(int dpiIndex)

    title: langText(3)
    bodyHeight: 233

    function valueForDpi() {
        var values = []
        for (var i = 0; i < stageCount; ++i)
            values.push(Number(sliders.itemAt(i).dpiValue))
        return values
    }

    function valueForDpiSelect() {
        var flags = []
        for (var i = 0; i < stageCount; ++i)
            flags.push(toggles.itemAt(i).isSelect ? 1 : 0)
        return flags
    }

    // The second list is not read by the bridge; it only fills the slot.
    function writeDpiSet() {
        ui_View.ui_11H_SetDPISet(7, [0, 0, 0, 0, 0, 0, 0, 0], valueForDpi(), valueForDpiSelect())
    }

    function hex2(n) {
        var text = (Number(n) & 0xff).toString(16)
        return text.length < 2 ? "0" + text : text
    }

    function coloursFrom(numbers) {
        var colours = stageColours.slice()
        for (var i = 0; i < stageCount && 3 * i + 2 < numbers.length; ++i)
            colours[i] = "#" + hex2(numbers[3 * i]) + hex2(numbers[3 * i + 1]) + hex2(numbers[3 * i + 2])
        return colours
    }

    // Missing entries in a short list leave those stages as they are.
    function init(isSendData) {
        var values = ui_View.ui_91H_GetDPISet()
        for (var i = 0; i < stageCount && i < values.length; ++i)
            sliders.itemAt(i).setValue(values[i])
        var flags = ui_View.ui_91H_GetDPISelect()
        for (var j = 0; j < stageCount && j < flags.length; ++j)
            toggles.itemAt(j).isSelect = Number(flags[j]) !== 0
        colourNumbers = ui_View.ui_90H_GetLED8StageColor(1)
        stageColours = coloursFrom(colourNumbers)
        if (isSendData) {
            dpiSelectChange(0)
            ui_View.mouseSetColor(1, colourNumbers)
        }
    }

    function controlPressed(held) {
        holdFlick(held)
        if (held)
            clickDpiSetting()
    }

    Row {
        id: sliderRow
        x: (242 - width) / 2
        y: 12
        spacing: 36

        Repeater {
            id: sliders
            model: dpiSetting.stageCount
            DpiSlider {
                objectName: "dpiSlider" + index
                visible: index < dpiSetting.dpiCount
                fontFamily: dpiSetting.fontFamily
                onPressStarted: dpiSetting.controlPressed(true)
                onPressEnded: dpiSetting.controlPressed(false)
                onValueChosen: function (value) { dpiSetting.dpiValueChange(index, value) }
            }
        }
    }

    Row {
        x: sliderRow.x - 3
        y: 12 + 185 + 25
        spacing: 33

        Repeater {
            id: toggles
            model: dpiSetting.stageCount
            DpiToggle {
                objectName: "dpiToggle" + index
                visible: index < dpiSetting.dpiCount
                onClicked: {
                    isSelect = !isSelect
                    dpiSetting.clickDpiSetting()
                    dpiSetting.dpiSelectChange(index)
                }
            }
        }
    }
}
