// The report interval of the mouse: 8, 4, 2 or 1 ms. The root writes every
// change of reportValue with writeReportRate().
import QtQuick

Frame {
    id: reportRate

    property int reportValue: 1

    signal clickReportRate()

    title: langText(9)
    bodyHeight: 146

    function writeReportRate() {
        ui_View.ui_01H_SetReportRate(reportValue)
    }

    function init(isSendData) {
        var stored = Number(ui_View.ui_81H_GetReportRate())
        reportValue = stored > 8 ? 8 : stored
        if (isSendData)
            writeReportRate()
    }

    ReportDial {
        objectName: "reportDial"
        anchors.centerIn: parent
        value: reportRate.reportValue
        language: reportRate.language
        fontFamily: reportRate.fontFamily
        fontSize: reportRate.fontNormalSize
        fontColor: reportRate.fontColor
        onPicked: function (value) { reportRate.reportValue = value }
        onPressStarted: reportRate.holdFlick(true)
        onPressEnded: {
            reportRate.holdFlick(false)
            reportRate.clickReportRate()
        }
    }
}
