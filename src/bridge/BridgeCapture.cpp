// Key capture on the scene's request, and what the recording pages tell the
// user about it, in the program's language (Chinese texts in the language
// file's "keyCapture" group, English ones here).

#include "myQQuickView.h"

#include "InstallLayout.h"
#include "KeyCaptureControl.h"
#include "LanguageSetting.h"

#include <QFile>
#include <QSettings>

namespace {

enum CaptureText { CannotRecord = 0, OtherProgramsUnseen = 1 };

const char *const englishTexts[] = {
    "Keys cannot be recorded: the key capture could not start.",
    "Only keys typed into this window can be recorded.",
};

QString captureText(CaptureText which, bool chinese)
{
    if (chinese) {
        const QString path = installlayout::shippedFile(QStringLiteral("modules/i18n/lang_025044.ini"));
        if (QFile::exists(path)) {
            const QString text = QSettings(path, QSettings::IniFormat)
                                     .value(QStringLiteral("keyCapture/") + QString::number(which))
                                     .toString();
            if (!text.isEmpty())
                return text;
        }
    }
    return QString::fromLatin1(englishTexts[which]);
}

}  // namespace

QString myQQuickView::setKeyCapture(bool on)
{
    if (!keyCapture)
        return {};
    const bool chinese = languagesetting::isChinese(getLang().toString());
    switch (keyCapture->setWanted(on)) {
    case KeyCaptureControl::State::Unavailable:
        return captureText(CannotRecord, chinese);
    case KeyCaptureControl::State::WindowOnly:
        return keyCapture->takeWindowOnlyNotice() ? captureText(OtherProgramsUnseen, chinese) : QString();
    case KeyCaptureControl::State::Off:
    case KeyCaptureControl::State::Desktop:
        break;
    }
    return {};
}
