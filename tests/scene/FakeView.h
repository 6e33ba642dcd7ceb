#pragma once
// Stands in for the bridge ("ui_View") and the window controller ("ui_Ctl")
// in scene tests: answers what the root asks and records every call.

#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QVariant>

class FakeView : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)
    Q_PROPERTY(QString lang MEMBER lang)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY callsChanged)
    // What the settings reads of the right-column panels return.
    Q_PROPERTY(QVariantList dpiSet MEMBER dpiSet)
    Q_PROPERTY(QVariantList dpiSelect MEMBER dpiSelect)
    Q_PROPERTY(QVariantList stageColours MEMBER stageColours)
    Q_PROPERTY(int reportRate MEMBER reportRate)
    Q_PROPERTY(uint cursorSpeed MEMBER cursorSpeed)
    Q_PROPERTY(uint doubleClickSpeed MEMBER doubleClickSpeed)
    Q_PROPERTY(uint scrollLines MEMBER scrollLines)
    // The stored lighting record and the two stored X/Y steps.
    Q_PROPERTY(QVariantList ledEffect MEMBER ledEffect)
    Q_PROPERTY(QVariantList xySensitive MEMBER xySensitive)
    // Each button slot's stored code and the macro name of each macro slot.
    Q_PROPERTY(QVariantList keydefines MEMBER keydefines)
    Q_PROPERTY(QVariantMap macroKeys MEMBER macroKeys)
    // Whether the profile import dialog gives a file.
    Q_PROPERTY(bool profileFileTaken MEMBER profileFileTaken)
    // The macro store: macro name -> stored action texts (the repeat count
    // last), the name list, each macro's stored index, and where each macro
    // is assigned (the first element as the bridge returns it, then slots).
    Q_PROPERTY(QVariantMap macroFiles MEMBER macroFiles)
    Q_PROPERTY(QVariantList macroNames MEMBER macroNames)
    Q_PROPERTY(QVariantMap macroIndexes MEMBER macroIndexes)
    Q_PROPERTY(QVariantMap macroUse MEMBER macroUse)
    // What setKeyCapture answers when capture is asked for, and whether the
    // window system takes window drags over.
    Q_PROPERTY(QString keyCaptureNote MEMBER keyCaptureNote)
    Q_PROPERTY(bool systemMove MEMBER systemMove)
    // Names the store cannot take as file names: modifyMacroName refuses them.
    Q_PROPERTY(QStringList refusedNames MEMBER refusedNames)
    // The bridge's monotonic clock in milliseconds, set by the test.
    Q_PROPERTY(double clock MEMBER clock)
    // The fire-mode store: the name list (type 1), name -> stored record, and
    // the profile's selected name.
    Q_PROPERTY(QVariantList gunNames MEMBER gunNames)
    Q_PROPERTY(QVariantMap gunData MEMBER gunData)
    Q_PROPERTY(QString selectGun MEMBER selectGun)
    // Language groups by type ("0" to "6"); a type not in it answers "group N".
    Q_PROPERTY(QVariantMap globalStrings MEMBER globalStrings)
    // Whether the desktop has a scroll-lines setting of its own.
    Q_PROPERTY(bool desktopScrollLines MEMBER desktopScrollLines)
    // The developer switch that shows the fire-mode manager's entry.
    Q_PROPERTY(bool fireModeEntry MEMBER fireModeEntry)
    // Writes still queued for the mouse, as the link would count them.
    Q_PROPERTY(int pendingTransfers MEMBER pendingTransfers)
    // Profiles per application: the stored bindings ({app, profile} maps),
    // the applications that were in front, and what the bridge says of following.
    Q_PROPERTY(QVariantList appBindingList MEMBER appBindingList)
    Q_PROPERTY(QStringList recentAppList MEMBER recentAppList)
    Q_PROPERTY(bool appFollow MEMBER appFollow)
    Q_PROPERTY(bool autoSwitchOn MEMBER autoSwitchOn)
public:
    QStringList calls() const { return log; }
    bool isEnabled() const { return enabled; }
    QString lang = QStringLiteral("English");
    QVariantList dpiSet, dpiSelect, stageColours;
    int reportRate = 1;
    uint cursorSpeed = 5, doubleClickSpeed = 5, scrollLines = 3;
    QVariantList ledEffect, xySensitive;
    QVariantList keydefines;
    QVariantMap macroKeys;
    bool profileFileTaken = true;
    QVariantMap macroFiles, macroIndexes, macroUse;
    QVariantList macroNames;
    QString keyCaptureNote;
    bool systemMove = false;
    double clock = 0;
    QStringList refusedNames;
    int pendingTransfers = 0;
    QVariantList gunNames;
    QVariantMap gunData, globalStrings;
    QString selectGun;
    bool desktopScrollLines = true;
    bool fireModeEntry = false;
    QVariantList appBindingList;
    QStringList recentAppList;
    bool appFollow = true;
    bool autoSwitchOn = true;

public slots:
    void clear()
    {
        log.clear();
        emit callsChanged();
    }
    // ui_View
    // Not logged: the busy lock asks on every pass while it waits.
    bool transfersPending() { return pendingTransfers > 0; }
    QVariant getLang() { return note(QStringLiteral("getLang"), lang); }
    QVariant getProfile() { return note(QStringLiteral("getProfile"), QStringLiteral("3")); }
    void ui_02H_SetCurrentProfile(int profile) { note(QStringLiteral("ui_02H_SetCurrentProfile %1").arg(profile)); }
    void mouseReadProfile(uint profileNo) { note(QStringLiteral("mouseReadProfile %1").arg(profileNo)); }
    QStringList getGlobalStrings(QVariant type, QString langCode)
    {
        note(QStringLiteral("getGlobalStrings %1 %2").arg(type.toInt()).arg(langCode));
        if (globalStrings.contains(type.toString()))
            return globalStrings.value(type.toString()).toStringList();
        return {QStringLiteral("group %1").arg(type.toInt())};
    }
    void setEnabled(bool on)
    {
        enabled = on;
        note(on ? QStringLiteral("setEnabled true") : QStringLiteral("setEnabled false"));
    }
    void openUpdateExe() { note(QStringLiteral("openUpdateExe")); }
    // The button list writes its 64 numbers.
    void mouseSetKeyMatrix(QVariantList src128) { note(QStringLiteral("mouseSetKeyMatrix %1").arg(joined(src128))); }
    // The right-column panels; the same parameter types as the bridge.
    QVariantList ui_91H_GetDPISet() { return note(QStringLiteral("ui_91H_GetDPISet"), dpiSet).toList(); }
    QVariantList ui_91H_GetDPISelect() { return note(QStringLiteral("ui_91H_GetDPISelect"), dpiSelect).toList(); }
    QVariantList ui_90H_GetLED8StageColor(uchar type)
    {
        return note(QStringLiteral("ui_90H_GetLED8StageColor %1").arg(type), stageColours).toList();
    }
    void ui_11H_SetDPISet(uchar dpiStage, QVariantList src8, QVariantList valueForIndex, QVariantList valueForIndex1)
    {
        note(QStringLiteral("ui_11H_SetDPISet %1 %2 %3 %4")
                 .arg(dpiStage)
                 .arg(src8.size())
                 .arg(joined(valueForIndex), joined(valueForIndex1)));
    }
    void mouseSetColor(uchar type, QVariantList src24)
    {
        note(QStringLiteral("mouseSetColor %1 %2").arg(type).arg(joined(src24)));
    }
    QVariant ui_81H_GetReportRate() { return note(QStringLiteral("ui_81H_GetReportRate"), reportRate); }
    void ui_01H_SetReportRate(uchar rate) { note(QStringLiteral("ui_01H_SetReportRate %1").arg(rate)); }
    uint getCursorSpeed() { return note(QStringLiteral("getCursorSpeed"), cursorSpeed).toUInt(); }
    void setCursorSpeed(uint speed) { note(QStringLiteral("setCursorSpeed %1").arg(speed)); }
    uint getDoubleClickSpeed() { return note(QStringLiteral("getDoubleClickSpeed"), doubleClickSpeed).toUInt(); }
    void setDoubleClickSpeed(uint speed) { note(QStringLiteral("setDoubleClickSpeed %1").arg(speed)); }
    uint getVerticalScrollLines() { return note(QStringLiteral("getVerticalScrollLines"), scrollLines).toUInt(); }
    void setVerticalScrollLines(uint lines) { note(QStringLiteral("setVerticalScrollLines %1").arg(lines)); }
    bool hasDesktopScrollLines() { return desktopScrollLines; }
    // Not logged: a developer switch read once at power-on.
    bool fireModeEntryShown() { return fireModeEntry; }
    // Profiles per application; the reads are not logged, the changes are.
    QVariantList appBindings() { return appBindingList; }
    QStringList recentApps() { return recentAppList; }
    bool appFollowAvailable() { return appFollow; }
    bool autoSwitch() { return autoSwitchOn; }
    bool bindApp(QString app, int profile)
    {
        note(QStringLiteral("bindApp %1 %2").arg(app).arg(profile));
        unbindSilently(app);
        appBindingList << QVariantMap{{QStringLiteral("app"), app}, {QStringLiteral("profile"), profile}};
        return true;
    }
    bool unbindApp(QString app)
    {
        note(QStringLiteral("unbindApp %1").arg(app));
        return unbindSilently(app);
    }
    // A group of a shipped language file, read the way the bridge reads it, so
    // tests can show the real texts.
    QStringList iniGroup(const QString &path, const QString &group)
    {
        QSettings file(path, QSettings::IniFormat);
        QStringList texts;
        const int total = file.value(group + QStringLiteral("/total"), 0).toInt();
        for (int i = 0; i < total; ++i) {
            const QVariant value = file.value(group + QLatin1Char('/') + QString::number(i));
            texts << (value.userType() == QMetaType::QStringList ? value.toStringList().join(QStringLiteral(", "))
                                                                 : value.toString());
        }
        return texts;
    }
    QVariantList ui_8DH_GetRGBLedEffect() { return note(QStringLiteral("ui_8DH_GetRGBLedEffect"), ledEffect).toList(); }
    void ui_0DH_SetRGBLedEffect(uchar effect, uchar option1, uchar option2, QVariantList configs)
    {
        note(QStringLiteral("ui_0DH_SetRGBLedEffect %1 %2 %3 %4").arg(effect).arg(option1).arg(option2).arg(joined(configs)));
    }
    // The X/Y panel; an index without a stored step reads as the default 4.
    QVariant getXYSensitive(QVariant index)
    {
        const int i = index.toInt();
        return note(QStringLiteral("getXYSensitive %1").arg(i), i < xySensitive.size() ? xySensitive.at(i) : QVariant(4));
    }
    void setXYSensitive(QVariant index, QVariant xyData)
    {
        note(QStringLiteral("setXYSensitive %1 %2").arg(index.toString(), xyData.toString()));
    }
    void mouseSetXYSensitive(QVariant par0, QVariant par1)
    {
        note(QStringLiteral("mouseSetXYSensitive %1 %2").arg(par0.toString(), par1.toString()));
    }
    void resetProfile(int profile) { note(QStringLiteral("resetProfile %1").arg(profile)); }
    QVariantList getKeydefine(QVariant matrixId)
    {
        const int i = matrixId.toInt();
        return note(QStringLiteral("getKeydefine %1").arg(i), i < keydefines.size() ? keydefines.at(i) : QVariantList()).toList();
    }
    QVariant getMacroKey(int index)
    {
        return note(QStringLiteral("getMacroKey %1").arg(index), macroKeys.value(QString::number(index), 0));
    }
    // The macro store.
    QVariantList getNameList(QVariant type)
    {
        return note(QStringLiteral("getNameList %1").arg(type.toInt()), type.toInt() == 1 ? gunNames : macroNames).toList();
    }
    QVariant updataNameList(QVariant type, QStringList nameList)
    {
        QVariantList &names = type.toInt() == 1 ? gunNames : macroNames;
        names.clear();
        for (const QString &name : nameList)
            names << name;
        return note(QStringLiteral("updataNameList %1 %2").arg(type.toInt()).arg(nameList.join(QLatin1Char(','))), true);
    }
    QVariant createMacroIni(QVariant name, QVariant macroIndex)
    {
        macroFiles.insert(name.toString(), QStringList{QStringLiteral("1")});
        macroIndexes.insert(name.toString(), macroIndex.toInt());
        return note(QStringLiteral("createMacroIni %1 %2").arg(name.toString(), macroIndex.toString()), true);
    }
    QVariant modifyMacroName(QVariant oldname, QVariant newname)
    {
        if (refusedNames.contains(newname.toString()))
            return note(QStringLiteral("modifyMacroName %1 %2").arg(oldname.toString(), newname.toString()), false);
        macroFiles.insert(newname.toString(), macroFiles.take(oldname.toString()));
        macroIndexes.insert(newname.toString(), macroIndexes.take(oldname.toString()));
        return note(QStringLiteral("modifyMacroName %1 %2").arg(oldname.toString(), newname.toString()), true);
    }
    QStringList isMacroUse(QVariant macroName)
    {
        return note(QStringLiteral("isMacroUse %1").arg(macroName.toString()), macroUse.value(macroName.toString())).toStringList();
    }
    QVariant deleteMacroIni(QVariant name)
    {
        macroFiles.remove(name.toString());
        return note(QStringLiteral("deleteMacroIni %1").arg(name.toString()), true);
    }
    QVariant saveMacroIni(QVariant name, QStringList macros, QVariantList macroData, QVariant repeat)
    {
        macroFiles.insert(name.toString(), QStringList(macros) << repeat.toString());
        return note(QStringLiteral("saveMacroIni %1 %2 %3 %4")
                        .arg(name.toString(), macros.join(QLatin1Char(';')), joined(macroData), repeat.toString()),
                    true);
    }
    QVariant sendMacroData(QVariantList macroData, QVariant macroIndex)
    {
        return note(QStringLiteral("sendMacroData %1 %2").arg(joined(macroData), macroIndex.toString()), true);
    }
    QStringList loadMacroIni(QVariant name)
    {
        return note(QStringLiteral("loadMacroIni %1").arg(name.toString()), macroFiles.value(name.toString())).toStringList();
    }
    QVariant loadMacroType(QVariant name) { return note(QStringLiteral("loadMacroType %1").arg(name.toString()), 0); }
    QVariant loadMacroIndex(QVariant name)
    {
        return note(QStringLiteral("loadMacroIndex %1").arg(name.toString()), macroIndexes.value(name.toString(), 0));
    }
    void setMacroIndex(QVariant name, QVariant macroIndex)
    {
        macroIndexes.insert(name.toString(), macroIndex.toInt());
        note(QStringLiteral("setMacroIndex %1 %2").arg(name.toString(), macroIndex.toString()));
    }
    // Read at every recorded key; not logged, so call sequences stay as the user caused them.
    QVariant monotonicTime() { return clock; }
    void changeMacroFileIndex(QVariant macroIndex) { note(QStringLiteral("changeMacroFileIndex %1").arg(macroIndex.toString())); }
    void setMacroKey(int index, QVariant macroName) { note(QStringLiteral("setMacroKey %1 %2").arg(index).arg(macroName.toString())); }
    // The fire-mode store.
    void saveGundata(QVariantList src6)
    {
        gunData.insert(src6.value(0).toString(), src6.mid(1));
        note(QStringLiteral("saveGundata %1").arg(joined(src6)));
    }
    void modifyGundata(QVariant modifyType, QVariantList src6)
    {
        if (modifyType.toInt() == 0)
            gunData.remove(src6.value(0).toString());
        if (modifyType.toInt() == 1) {
            gunData.remove(src6.value(6).toString());
            gunData.insert(src6.value(0).toString(), src6.mid(1, 5));
        }
        note(QStringLiteral("modifyGundata %1 %2").arg(modifyType.toInt()).arg(joined(src6)));
    }
    QVariantList getGunData(QVariant name)
    {
        return note(QStringLiteral("getGunData %1").arg(name.toString()), gunData.value(name.toString())).toList();
    }
    QVariant getselectGun(QVariant index) { return note(QStringLiteral("getselectGun %1").arg(index.toInt()), selectGun); }
    // Profile files.
    void copyProfile(int destprofile, int srcprofile)
    {
        note(QStringLiteral("copyProfile %1 %2").arg(destprofile).arg(srcprofile));
    }
    bool loadProfile(int profile) { return note(QStringLiteral("loadProfile %1").arg(profile), profileFileTaken).toBool(); }
    bool loadProfileMacroData(int profile) { return note(QStringLiteral("loadProfileMacroData %1").arg(profile), true).toBool(); }
    void saveProfile(int profile, QStringList nameList)
    {
        note(QStringLiteral("saveProfile %1 %2").arg(profile).arg(nameList.join(QLatin1Char(','))));
    }
    // Key capture on the scene's request.
    QString setKeyCapture(bool on)
    {
        return note(on ? QStringLiteral("setKeyCapture true") : QStringLiteral("setKeyCapture false"),
                    on ? keyCaptureNote : QString()).toString();
    }
    // ui_Ctl
    bool startSystemMove() { return note(QStringLiteral("startSystemMove"), systemMove).toBool(); }
    void onMinimize() { note(QStringLiteral("onMinimize")); }
    void onClose() { note(QStringLiteral("onClose")); }
    void onXChanged(int x) { note(QStringLiteral("onXChanged %1").arg(x)); }
    void onYChanged(int y) { note(QStringLiteral("onYChanged %1").arg(y)); }

signals:
    void callsChanged();

private:
    static QString joined(const QVariantList &list)
    {
        QStringList texts;
        for (const QVariant &element : list)
            texts << element.toString();
        return texts.join(QLatin1Char(','));
    }
    QVariant note(const QString &call, const QVariant &result = {})
    {
        log << call;
        emit callsChanged();
        return result;
    }
    bool unbindSilently(const QString &app)
    {
        const qsizetype before = appBindingList.size();
        appBindingList.removeIf([&app](const QVariant &b) {
            return b.toMap().value(QStringLiteral("app")).toString().compare(app, Qt::CaseInsensitive) == 0;
        });
        return appBindingList.size() < before;
    }
    QStringList log;
    bool enabled = true;
};
