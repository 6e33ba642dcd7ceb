// The double-click speed stored with the profile, 0 to 10. The root writes
// doubleRateChange with writeDoubleRate().
import QtQuick

SpeedPanel {
    id: doubleRate

    property alias doubleRateValue: doubleRate.value

    signal doubleRateChange(int doubleRateValue)
    signal clickDoubleRate()

    title: langText(11)
    onDialPressed: clickDoubleRate()
    onValueChosen: function (v) { doubleRateChange(v) }

    function writeDoubleRate(v) {
        ui_View.setDoubleClickSpeed(v)
    }

    function init(isSendData) {
        doubleRateValue = ui_View.getDoubleClickSpeed()
        if (isSendData)
            writeDoubleRate(doubleRateValue)
    }
}
