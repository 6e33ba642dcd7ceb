/*
 * Carries out parsed control requests through the bridge and the running scene, and answers with a
 * status, a message and JSON data. Commands that change the mouse's settings, and export, first
 * check their arguments, then ask blockedChange() whether the scene can take the call, and then
 * call into the scene synchronously. Status, the profile list and the binding commands skip that
 * gate. Profiles have two numbers here: the stored one the bridge uses, and the position in the
 * profile list, counted from 1, that answers show. profileObject() translates from the first to
 * the second.
 */
#include "ControlCommands.h"

#include "GivenProfileFile.h"
#include "Hid_Thread.h"
#include "ImportLimits.h"
#include "ProfileRows.h"
#include "myQQuickView.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QQuickItem>
#include <QSettings>

namespace control {

namespace {
constexpr int dpiStages = 8;

// Gives a bare Answer, so the caller adds the changed flag itself.
Answer refused(const QString &reason) { return Answer{Refused, reason, {}}; }

// The changed flag defaults to false; commands that altered the mouse's settings pass true.
ControlCommands::Outcome done(const QJsonObject &data = {}, bool changed = false)
{
    return {Answer{Done, QString(), data}, changed};
}

QString lightingEffectName(int effect)
{
    static const char *const names[] = {"static", "breath", "neon", "finger tapping"};
    // Effects count from 1, so effect 2 reads names[1], "breath". Anything outside 1 to 4 is
    // "unknown".
    return effect >= 1 && effect <= 4 ? QString::fromLatin1(names[effect - 1]) : QStringLiteral("unknown");
}

QString swatchName(int colour)
{
    static const char *const names[] = {"white", "red", "blue", "green", "magenta"};
    // Unlike the effects, colours count from 0: colour 2 is names[2], "blue".
    return colour >= 0 && colour <= 4 ? QString::fromLatin1(names[colour]) : QStringLiteral("unknown");
}

// Why a file cannot be a profile to import; empty when it can.
QString importRefusal(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return QStringLiteral("cannot read %1").arg(path);
    // The permission check above can pass for a file that still fails to open, so it is opened
    // once for real.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1").arg(path);
    probe.close();
    using importlimits::Verdict;
    // The limits come before the QSettings object below, so a file over one of them is refused
    // before it is parsed here.
    switch (importlimits::check(path)) {
    case Verdict::FileTooLarge:
        return QStringLiteral("%1 is larger than 512 KiB").arg(path);
    case Verdict::TooManyMacros:
        return QStringLiteral("%1 holds more than 100 macros").arg(path);
    case Verdict::MacroTooLong:
        return QStringLiteral("a macro in %1 is longer than the mouse can play").arg(path);
    case Verdict::Accepted:
        break;
    }
    // A profile file has at least one of the groups the pages read.
    QSettings file(path, QSettings::IniFormat);
    // Text that is no profile can still parse as INI without an error, so the status alone does
    // not decide. One of the three groups is enough.
    const QStringList groups = file.childGroups();
    if (file.status() != QSettings::NoError
        || !(groups.contains(QStringLiteral("sensor")) || groups.contains(QStringLiteral("keydefine_Kz3"))
             || groups.contains(QStringLiteral("color_Kz3"))))
        return QStringLiteral("%1 is not a profile file").arg(path);
    return {};
}

// Returns an empty string when path can be written. The folder must already exist; the file need
// not, but if it does it must be writable.
QString exportRefusal(const QString &path)
{
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (info.isDir())
        return QStringLiteral("%1 is a folder").arg(path);
    if (!folder.isDir() || !folder.isWritable() || (info.exists() && !info.isWritable()))
        return QStringLiteral("cannot write %1").arg(path);
    return {};
}

// Puts the bridge's file dialogs and import warning out of the way for one
// call: the dialogs answer path, a refusal is kept instead of shown.
class FileDialogsGiven {
public:
    // The bridge holds a pointer to given and a lambda that captures this, so the object must
    // outlive the scene call it is made for and must not be copied. Callers keep it on the stack
    // around callRoot(), which returns after the scene's function has finished.
    FileDialogsGiven(myQQuickView *view, const QString &path) : view(view), given(path)
    {
        view->setFileDialogs(&given);
        keptRefusal = view->importRefused;
        view->importRefused = [this](const QString &text) { refusal = text; };
    }
    ~FileDialogsGiven()
    {
        // Null brings back the standard dialogs, while the import warning gets back the handler it
        // had before.
        view->setFileDialogs(nullptr);
        view->importRefused = keptRefusal;
    }
    FileDialogsGiven(const FileDialogsGiven &) = delete;
    FileDialogsGiven &operator=(const FileDialogsGiven &) = delete;

    // Stays empty unless the bridge refused the import; then it holds the text the user would have
    // seen.
    QString refusal;

private:
    myQQuickView *view;
    GivenProfileFile given;
    std::function<void(const QString &)> keptRefusal;
};
}  // namespace

ControlCommands::Outcome ControlCommands::run(const Request &request)
{
    // The arguments are indexed without a length check, so the request must already hold two for
    // Dpi and Bind, and one for Profile, Rate, Export, Import and Unbind.
    const QStringList &a = request.args;
    switch (request.command) {
    case Command::Status:
        return status();
    case Command::ProfileList:
        return profileList();
    case Command::Profile:
        return switchProfile(a[0]);
    case Command::Dpi:
        return setDpi(a[0], a[1]);
    case Command::Rate:
        return setRate(a[0]);
    case Command::Export:
        return exportProfile(a[0]);
    case Command::Import:
        return importProfile(a[0]);
    case Command::Bind:
        return bind(a[0], a[1]);
    case Command::Unbind:
        return unbind(a[0]);
    case Command::Bindings:
        return bindings();
    }
    // Reached when the command matches none of the cases above.
    return {Answer{Usage, QStringLiteral("unknown command"), {}}, false};
}

bool ControlCommands::transfersPending() const { return view->transfersPending(); }

bool ControlCommands::mouseConnected() const { return view->hidLink && view->hidLink->watchRunning; }

// Returns the scene's reason for not taking a change from outside, or an empty string when it
// takes one. The value is preset to "starting", so a missing root object or a failed call reads as
// a scene that is not ready yet.
QString ControlCommands::sceneRefusal() const
{
    QQuickItem *root = view->rootObject();
    QVariant why = QStringLiteral("starting");
    if (root)
        QMetaObject::invokeMethod(root, "outsideChangeRefusal", Qt::DirectConnection, Q_RETURN_ARG(QVariant, why));
    return why.toString();
}

// Decides whether a command may go on: nullopt means yes, and any other value is the outcome the
// caller returns unchanged. The mouse is checked first, so a missing mouse is reported even while
// a dialog is open.
std::optional<ControlCommands::Outcome> ControlCommands::blockedChange() const
{
    if (!mouseConnected())
        return Outcome{Answer{NoMouse, QStringLiteral("no mouse is connected"), {}}, false};
    const QString why = sceneRefusal();
    if (why == QLatin1String("dialog"))
        return Outcome{refused(QStringLiteral("a dialog of the configurator is open; close it first")), false};
    // Other reasons, such as "starting", give an empty Outcome instead of a refusal with a
    // message, as status() does while the scene starts.
    if (!why.isEmpty())
        return Outcome{};
    return std::nullopt;
}

// Calls a function of the scene's root object with none, one or two arguments and returns its
// answer as a bool. An invalid QVariant means the argument is not given, so a valid value must be
// passed for each one the function expects. A missing root object, an unknown function and a false
// answer all come back as false.
bool ControlCommands::callRoot(const char *function, const QVariant &a, const QVariant &b) const
{
    QQuickItem *root = view->rootObject();
    QVariant ok = false;
    if (!root)
        return false;
    // The number of arguments has to match the scene's function, hence a separate call for each
    // count.
    const bool called = !b.isValid()
        ? (!a.isValid() ? QMetaObject::invokeMethod(root, function, Qt::DirectConnection, Q_RETURN_ARG(QVariant, ok))
                        : QMetaObject::invokeMethod(root, function, Qt::DirectConnection, Q_RETURN_ARG(QVariant, ok),
                                                    Q_ARG(QVariant, a)))
        : QMetaObject::invokeMethod(root, function, Qt::DirectConnection, Q_RETURN_ARG(QVariant, ok),
                                    Q_ARG(QVariant, a), Q_ARG(QVariant, b));
    return called && ok.toBool();
}

// The bridge's currentProfile is 0 from its constructor on, so reading it too early would report
// profile 0 whatever number is stored.
int ControlCommands::currentProfileNumber() const
{
    // Before the scene has started, the bridge has not taken the stored number yet.
    return sceneRefusal() == QLatin1String("starting") ? view->getProfile().toInt() : view->currentProfile;
}

// Takes a stored number and gives the number and name the user sees. If stored number 4 sits in
// the second row, the answer says 2. A number that is not in the list gives an empty object.
QJsonObject ControlCommands::profileObject(int number) const
{
    const QList<ProfileRow> rows = profileRows(view->getNameList(2));
    const std::optional<qsizetype> row = rowOfNumber(rows, number);
    if (!row)
        return {};
    return {{QStringLiteral("number"), int(*row + 1)}, {QStringLiteral("name"), rows[*row].name}};
}

ControlCommands::Outcome ControlCommands::status()
{
    const bool connected = mouseConnected();
    // A mouse that has just passed its check has the scene starting: its
    // settings are there in a moment.
    if (connected && sceneRefusal() == QLatin1String("starting"))
        return {};
    QJsonObject data{{QStringLiteral("connected"), connected}};
    if (connected) {
        const QStringList models = view->globalSettings->value(QStringLiteral("common/product_name")).toStringList();
        // An index outside the list of product names leaves the model empty instead of reading
        // past the end.
        const int index = view->hidLink->curDeviceIndex;
        data[QStringLiteral("model")] = index >= 0 && index < models.size() ? models[index] : QString();
    }
    data[QStringLiteral("profile")] = profileObject(currentProfileNumber());
    // While the scene is starting the settings are left out, and the answer holds the connection
    // state and the profile.
    if (sceneRefusal() != QLatin1String("starting")) {
        // Stages count from 1, so an active stage of 0, as without a mouse, marks none of them
        // active.
        uchar active = 0;
        if (connected)
            view->hidLink->hid_8BH_GetCurrentDPIStage(active);
        const QVariantList values = view->ui_91H_GetDPISet();
        const QVariantList flags = view->ui_91H_GetDPISelect();
        QJsonArray stages;
        for (int i = 0; i < values.size() && i < dpiStages; ++i)
            stages << QJsonObject{{QStringLiteral("stage"), i + 1},
                                  {QStringLiteral("dpi"), values[i].toInt()},
                                  {QStringLiteral("enabled"), i < flags.size() && flags[i].toInt() != 0},
                                  {QStringLiteral("active"), i + 1 == int(active)}};
        data[QStringLiteral("dpi")] = stages;
        const int interval = view->ui_81H_GetReportRate().toInt();
        // Intervals above 8 are taken as 8 before the conversion, so 10 gives the same rate as 8.
        data[QStringLiteral("rate")] = rateForReportInterval(interval > 8 ? 8 : interval);
        const QVariantList led = view->ui_8DH_GetRGBLedEffect();
        // Effect, level and colour are read from the first three values; with fewer, lighting is
        // left out.
        if (led.size() >= 3) {
            const int effect = led[0].toInt();
            const int level = led[1].toInt();
            // Effect 1 at level 0 is reported as "off"; the other effects keep their name at level
            // 0.
            data[QStringLiteral("lighting")] = QJsonObject{
                {QStringLiteral("effect"), effect == 1 && level == 0 ? QStringLiteral("off") : lightingEffectName(effect)},
                {QStringLiteral("level"), level},
                {QStringLiteral("colour"), swatchName(led[2].toInt())}};
        }
    }
    // The data gathered so far goes along with the NoMouse status, so the profile is still
    // reported.
    if (!connected)
        return {Answer{NoMouse, QStringLiteral("no mouse is connected"), data}, false};
    return done(data);
}

// The number given out is the row's position plus 1, while the current mark compares the stored
// number.
ControlCommands::Outcome ControlCommands::profileList()
{
    const QList<ProfileRow> rows = profileRows(view->getNameList(2));
    const int current = currentProfileNumber();
    QJsonArray list;
    for (qsizetype i = 0; i < rows.size(); ++i)
        list << QJsonObject{{QStringLiteral("number"), int(i + 1)},
                            {QStringLiteral("name"), rows[i].name},
                            {QStringLiteral("current"), rows[i].number == current}};
    return done({{QStringLiteral("profiles"), list}});
}

ControlCommands::Outcome ControlCommands::switchProfile(const QString &word)
{
    const QList<ProfileRow> rows = profileRows(view->getNameList(2));
    // The word is looked up before blockedChange(), so an unknown profile is refused even when no
    // mouse is connected.
    const std::optional<qsizetype> row = rowNamed(rows, word);
    if (!row)
        return {refused(QStringLiteral("no profile is named or numbered \"%1\"").arg(word)), false};
    if (const std::optional<Outcome> blocked = blockedChange())
        return *blocked;
    const int number = rows[*row].number;
    // Worked out before the call, since the switch itself changes currentProfile. Asking for the
    // profile already in use still goes to the scene but is reported as no change.
    const bool change = number != view->currentProfile;
    if (!view->switchProfile(number))
        return {refused(QStringLiteral("the configurator refused to switch the profile")), false};
    return done({{QStringLiteral("profile"), profileObject(number)}}, change);
}

ControlCommands::Outcome ControlCommands::setDpi(const QString &stageText, const QString &valueText)
{
    // Text that is no number becomes 0 and goes through the checks below as 0.
    const int stage = stageText.toInt();
    const int value = valueText.toInt();
    QString why = dpiStageRefusal(stage, dpiStages);
    // The value is checked once the stage has passed, so the answer names one reason at a time.
    if (why.isEmpty())
        why = dpiValueRefusal(value);
    if (!why.isEmpty())
        return {refused(why), false};
    if (const std::optional<Outcome> blocked = blockedChange())
        return *blocked;
    // The user counts stages from 1, the scene from 0: stage 3 is passed as 2.
    if (!callRoot("setDpiStage", stage - 1, value))
        return {refused(QStringLiteral("the configurator refused the DPI change")), false};
    return done({{QStringLiteral("stage"), stage}, {QStringLiteral("dpi"), value}}, true);
}

ControlCommands::Outcome ControlCommands::setRate(const QString &hzText)
{
    const int hz = hzText.toInt();
    if (const QString why = rateRefusal(hz); !why.isEmpty())
        return {refused(why), false};
    if (const std::optional<Outcome> blocked = blockedChange())
        return *blocked;
    // The scene takes the report interval, not the rate in hertz, while the answer repeats the
    // hertz value.
    if (!callRoot("setReportRate", reportIntervalForRate(hz)))
        return {refused(QStringLiteral("the configurator refused the rate change")), false};
    return done({{QStringLiteral("rate"), hz}}, true);
}

ControlCommands::Outcome ControlCommands::exportProfile(const QString &path)
{
    if (const QString why = exportRefusal(path); !why.isEmpty())
        return {refused(why), false};
    if (const std::optional<Outcome> blocked = blockedChange())
        return *blocked;
    {
        // The inner block ends this object's life right after the call, so the standard dialogs
        // are back before the result is checked.
        FileDialogsGiven given(view, path);
        if (!callRoot("exportProfile"))
            return {refused(QStringLiteral("the configurator refused the export")), false};
    }
    // The scene's answer alone is not taken as proof of the export; a file must exist at path.
    if (!QFileInfo(path).isFile())
        return {refused(QStringLiteral("cannot write %1").arg(path)), false};
    return done({{QStringLiteral("file"), path}, {QStringLiteral("profile"), profileObject(view->currentProfile)}});
}

ControlCommands::Outcome ControlCommands::importProfile(const QString &path)
{
    if (const QString why = importRefusal(path); !why.isEmpty())
        return {refused(why), false};
    if (const std::optional<Outcome> blocked = blockedChange())
        return *blocked;
    // A file taken in gets a settings object of its own in the bridge.
    const QSettings *before = view->profileSettings.at(view->currentProfile);
    // Lives until the end of the function, because the refusal text is read from it after the
    // call.
    FileDialogsGiven given(view, path);
    if (!callRoot("importProfile"))
        return {refused(QStringLiteral("the configurator refused the import")), false};
    // simplified() turns line breaks and runs of spaces into single spaces, so the message fits on
    // one line.
    if (!given.refusal.isEmpty())
        return {refused(given.refusal.simplified()), false};
    // The bridge puts a fresh settings object in place when it replaces a profile file, so an
    // unchanged pointer is taken to mean that nothing was imported. Unlike the other refusals,
    // this one sets the changed flag.
    if (view->profileSettings.at(view->currentProfile) == before)
        return {refused(QStringLiteral("%1 was not imported").arg(path)), true};
    return done({{QStringLiteral("file"), path}, {QStringLiteral("profile"), profileObject(view->currentProfile)}},
                true);
}

// Bindings need neither the mouse nor the scene: the bridge keeps them
// beside the profiles, and the follower reads them from there.
ControlCommands::Outcome ControlCommands::bind(const QString &app, const QString &profile)
{
    const QList<ProfileRow> rows = profileRows(view->getNameList(2));
    const std::optional<qsizetype> row = rowNamed(rows, profile);
    if (!row)
        return {refused(QStringLiteral("no profile is named or numbered \"%1\"").arg(profile)), false};
    // The binding stores the row's stored number, not the position the user may have typed. A
    // blank name is refused before the bridge is asked.
    if (app.trimmed().isEmpty() || !view->bindApp(app, rows[*row].number))
        return {refused(QStringLiteral("\"%1\" cannot be bound to a profile").arg(app)), false};
    return done({{QStringLiteral("app"), app}, {QStringLiteral("profile"), profileObject(rows[*row].number)}});
}

ControlCommands::Outcome ControlCommands::unbind(const QString &app)
{
    // The bridge returns false when the application had no binding, which is answered as a
    // refusal.
    if (!view->unbindApp(app))
        return {refused(QStringLiteral("\"%1\" is bound to no profile").arg(app)), false};
    return done({{QStringLiteral("app"), app}});
}

ControlCommands::Outcome ControlCommands::bindings()
{
    QJsonArray list;
    // The bridge's maps hold stored profile numbers, which profileObject() turns into list
    // positions and names. A binding whose profile is not in the list shows an empty profile
    // object.
    for (const QVariant &entry : view->appBindings()) {
        const QVariantMap binding = entry.toMap();
        list << QJsonObject{{QStringLiteral("app"), binding.value(QStringLiteral("app")).toString()},
                            {QStringLiteral("profile"), profileObject(binding.value(QStringLiteral("profile")).toInt())}};
    }
    return done({{QStringLiteral("bindings"), list}});
}

}  // namespace control
