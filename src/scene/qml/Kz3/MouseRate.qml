// The pointer speed stored with the profile, 0 to 10. The root writes
// mouseRateChange with writeMouseRate().
import QtQuick

SpeedPanel {
    id: mouseRate

    property alias mouseRateValue: mouseRate.value

    signal mouseRateChange(int mouseRateValue)
    signal clickMouseRate()

    title: langText(10)
    onDialPressed: clickMouseRate()
    onValueChosen: function (v) { mouseRateChange(v) }

    function writeMouseRate(v) {
        ui_View.setCursorSpeed(v)
    }

    function init(isSendData) {
        mouseRateValue = ui_View.getCursorSpeed()
        if (isSendData)
            writeMouseRate(mouseRateValue)
    }
}
