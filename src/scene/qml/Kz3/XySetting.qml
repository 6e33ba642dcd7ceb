// Horizontal and vertical sensitivity of the current profile: two ten-step
// sliders. A change of either is written with writeXy(), both steps together,
// the mouse getting (step + 1) * 20 for each axis.
import QtQuick
import "../basic"

Frame {
    id: xySetting

    readonly property int stepCount: 10
    property alias xValue: xSlider.value
    property alias yValue: ySlider.value

    signal clickXySetting()

    title: langText(0)
    bodyHeight: 108

    function sensitivity(step) {
        return (step + 1) * 20
    }

    // A stored step reads as its text: "0" to "8" is that step, anything else 9.
    function stepFromStored(stored) {
        var step = ["0", "1", "2", "3", "4", "5", "6", "7", "8"].indexOf(String(stored))
        return step < 0 ? stepCount - 1 : step
    }

    function sendXy() {
        ui_View.mouseSetXYSensitive(sensitivity(xValue), sensitivity(yValue))
    }

    function writeXy() {
        ui_View.setXYSensitive(0, xValue)
        ui_View.setXYSensitive(1, yValue)
        sendXy()
    }

    function init(isSendData) {
        xValue = stepFromStored(ui_View.getXYSensitive(0))
        yValue = stepFromStored(ui_View.getXYSensitive(1))
        if (isSendData)
            sendXy()
    }

    component AxisText: Text {
        x: 20
        font.family: xySetting.fontFamily
        font.pixelSize: xySetting.fontMinSize
        color: xySetting.fontColor
    }

    component AxisSlider: StepSlider {
        width: 208
        trackHeight: 15
        notches: [10, 30, 52, 74, 95, 116, 137, 159, 180, 199]
        thresholds: [30, 52, 74, 95, 116, 137, 159, 180, 200]
        value: 4
        onStepChosen: xySetting.writeXy()
        onTrackClicked: xySetting.clickXySetting()
        onKnobClicked: xySetting.clickXySetting()
        onPressStarted: xySetting.holdFlick(true)
        onPressEnded: xySetting.holdFlick(false)
    }

    // The scale of steps 1 to 10 under a slider.
    component Scale: Item {
        id: axisScale
        property Item slider
        x: slider ? slider.x + 8 : 0
        y: slider ? slider.y + 20 : 0
        Repeater {
            model: axisScale.slider ? xySetting.stepCount : 0
            Text {
                x: axisScale.slider.notches[index] - 8 - width / 2
                text: index + 1
                font.family: xySetting.fontFamily
                font.pixelSize: 8
                color: index === axisScale.slider.value ? Theme.accent : "#b4b4b4"
            }
        }
    }

    AxisText {
        id: xText
        objectName: "xText"
        y: 3
        text: xySetting.langText(1)
    }

    AxisSlider {
        id: xSlider
        objectName: "xSlider"
        x: xText.x - 5
        y: xText.y + xText.height + 5
    }

    Scale { slider: xSlider }

    AxisText {
        id: yText
        objectName: "yText"
        y: 55
        text: xySetting.langText(2)
    }

    AxisSlider {
        id: ySlider
        objectName: "ySlider"
        x: yText.x - 5
        y: yText.y + yText.height + 5
    }

    Scale { slider: ySlider }
}
