// Device settings of the bridge: report rate, sensitivity, DPI stages and
// colours, lighting, button functions, the fire-mode key matrix, the keyboard
// option and the profile blocks. Each slot stores the scene's values in the
// current profile and sends the matching command.

#include "myQQuickView.h"

#include "devicelink/Hid_Thread.h"
#include "LogCategories.h"
#include "NotificationText.h"
#include "ProfileBlock.h"

#include <QDebug>
#include <QSettings>

using namespace profileblock;

namespace {
constexpr uint profileBlockCount = 5;
// Every change of the configurator goes to device profile 1.
constexpr uint editedBlock = 1;

QString key(const char *prefix, const QVariant &suffix)
{
    return QLatin1String(prefix) + suffix.toString();
}

QVariantList asUnsignedList(const QVariant &stored)
{
    QVariantList list;
    for (const QVariant &element : stored.toList())
        list.append(element.toUInt());
    return list;
}

// dpiStageValue entries 1 to 8 from a stored or passed DPI list; stages the
// list does not reach read 0.
void publishStageValues(const QVariantList &values)
{
    for (int i = 0; i < stageCount; ++i)
        dpiStageValue[i + 1] = i < values.size() ? values.at(i).toUInt() : 0u;
}
}  // namespace

void myQQuickView::ui_01H_SetReportRate(uchar rate)
{
    // Only the four intervals the mouse knows go out: a profile without a
    // stored rate (its file missing) reads as 0, which must not reach the mouse.
    if (rate != 1 && rate != 2 && rate != 4 && rate != 8) {
        qCWarning(lcBridge).noquote() << QStringLiteral("Report rate %1 is not 1, 2, 4 or 8 ms: not sent").arg(rate);
        return;
    }
    if (deviceIndexKnown())
        current().setValue(QStringLiteral("sensor/reportRate_Kz3"), int(rate));
    if (hidLink)
        hidLink->hidXw4_03H_SetReportRate(rate);
}

QVariant myQQuickView::ui_81H_GetReportRate()
{
    const uint rate = current().value(QStringLiteral("sensor/reportRate_Kz3"), 0).toUInt();
    return int(rate & 0xFF);
}

void myQQuickView::ui_03H_SetKeyboardoption(uchar byte1, uchar byte2, uchar byte3, uchar byte4)
{
    if (hidLink)
        hidLink->hid_03H_SetKeyboardoption(byte1, byte2, byte3, byte4);
}

QVariantList myQQuickView::ui_83H_GetKeyboardoption()
{
    // A failed query leaves the four bytes as they start: zero.
    uchar byte1 = 0, byte2 = 0, byte3 = 0, byte4 = 0;
    if (hidLink)
        hidLink->hid_83H_GetKeyboardoption(byte1, byte2, byte3, byte4);
    return {int(byte1), int(byte2), int(byte3), int(byte4)};
}

QVariant myQQuickView::getXYSensitive(QVariant index)
{
    return current().value(key("XYSensitive/", index), 4);
}

void myQQuickView::setXYSensitive(QVariant index, QVariant xyData)
{
    current().setValue(key("XYSensitive/", index), xyData);
}

void myQQuickView::mouseSetXYSensitive(QVariant par0, QVariant par1)
{
    Block &block = profileBlock[editedBlock];
    block[xSensitivityOffset] = uchar(par0.toUInt() & 0xFF);
    block[ySensitivityOffset] = uchar(par1.toUInt() & 0xFF);
    if (hidLink)
        hidLink->hidXw4_0CH_setProfile(block.data(), uchar(editedBlock));
}

void myQQuickView::ui_11H_SetDPISet(uchar, QVariantList, QVariantList valueForIndex,
                                    QVariantList valueForIndex1)
{
    current().setValue(QStringLiteral("sensor/dpi_Kz3"), valueForIndex);
    current().setValue(QStringLiteral("sensor/dpi_Select"), valueForIndex1);
    publishStageValues(valueForIndex);
    setDpiStages(profileBlock[editedBlock], valueForIndex, valueForIndex1);
    mouseSetProfile(editedBlock);
}

void myQQuickView::ui_11H_SetDPISelect(QVariantList valueForIndex)
{
    current().setValue(QStringLiteral("sensor/dpi_Select"), valueForIndex);
}

QVariantList myQQuickView::ui_91H_GetDPISet()
{
    const QVariantList values = current().value(QStringLiteral("sensor/dpi_Kz3")).toList();
    publishStageValues(values);
    return values;
}

QVariantList myQQuickView::ui_91H_GetDPISelect()
{
    return current().value(QStringLiteral("sensor/dpi_Select")).toList();
}

QVariant myQQuickView::ui_8BH_GetCurrentDPIStage()
{
    // While the window sits in the notification area nobody asks the mouse.
    if (!isVisible() || !hidLink)
        return 0;
    uchar stage = 0;
    hidLink->hid_8BH_GetCurrentDPIStage(stage);
    return int(stage);
}

void myQQuickView::mouseSetColor(uchar type, QVariantList src24)
{
    current().setValue(key("color_Kz3/type", int(type)), src24);
    setStageColours(profileBlock[editedBlock], src24);
    mouseSetProfile(editedBlock);
}

QVariantList myQQuickView::ui_90H_GetLED8StageColor(uchar type)
{
    return asUnsignedList(current().value(key("color_Kz3/type", int(type))));
}

void myQQuickView::ui_0DH_SetRGBLedEffect(uchar effect, uchar option1, uchar option2, QVariantList configs)
{
    current().setValue(QStringLiteral("color_Kz3/ledEffect"), configs);
    if (hidLink)
        hidLink->hidXw4_LEDControl(effect, option1, option2);
}

QVariantList myQQuickView::ui_8DH_GetRGBLedEffect()
{
    return asUnsignedList(current().value(QStringLiteral("color_Kz3/ledEffect")));
}

QVariantList myQQuickView::getKeydefine(QVariant matrixId)
{
    if (!deviceIndexKnown())
        return {};
    QVariantList texts;
    for (const QVariant &element : current().value(key("keydefine_Kz3/", matrixId)).toList())
        texts.append(element.toString());
    return texts;
}

void myQQuickView::mouseSetKeyMatrix(QVariantList src128)
{
    for (int n = 0; n < keySlotCount && 4 * n + 3 < src128.size(); ++n)
        current().setValue(key("keydefine_Kz3/", n), src128.mid(4 * n, 4));
    Block page = buttonPage(src128);
    if (hidLink)
        hidLink->hid_0DH_SetKeyMatrix(page.data(), 1);
}

void myQQuickView::ui_12H_SetGunKeyMatrix(QVariantList src64)
{
    Block page = fireModePage(src64);
    if (hidLink)
        hidLink->hid_0DH_SetKeyMatrix(page.data(), 3);
}

void myQQuickView::ui_04H_SetGunData(uchar par0, uchar par1, uchar par2, uchar par3, uchar par4)
{
    if (hidLink)
        hidLink->hid_04H_SetGunData(par0, par1, par2, par3, par4);
}

void myQQuickView::mouseReadProfile(uint profileNo)
{
    if (profileNo >= profileBlockCount || !hidLink)
        return;
    hidLink->hidXw4_8CH_readProfile(profileBlock[profileNo].data(), uchar(profileNo));
}

void myQQuickView::mouseSetProfile(uint profileNo)
{
    if (profileNo >= profileBlockCount || !hidLink)
        return;
    hidLink->hidXw4_0CH_setProfile(profileBlock[profileNo].data(), uchar(profileNo));
}
