#pragma once
// The bridge: the declarative view that hosts the scene and, through its
// public slots, is the scene's whole programming interface. It owns the
// settings objects of the global file and of the ten profile files for the
// whole run and the in-memory copies of the mouse's profile blocks.

#include "MouseBlocks.h"

#include <QList>
#include <QQuickWidget>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <functional>

class Hid_Thread;
class KeyCaptureControl;
class PointerSettings;
class ProfileFollower;
class ProfileFileDialogs;
class QFocusEvent;
class QSettings;

class myQQuickView : public QQuickWidget {
    Q_OBJECT
public:
    explicit myQQuickView(QWidget *parent = nullptr);
    ~myQQuickView() override;

    // Set by the main window right after the view exists; every device
    // command goes through it.
    Hid_Thread *hidLink = nullptr;
    // Set by the main window: the key capture that setKeyCapture switches.
    KeyCaptureControl *keyCapture = nullptr;
    // Set by the main window: profiles that follow the application in front.
    ProfileFollower *profileFollower = nullptr;
    QSettings *globalSettings = nullptr;
    QList<QSettings *> profileSettings;
    int currentProfile = 0;
    std::array<Protocol::Block, 5> profileBlock{};

    // Key and mouse-button events from the input hooks, handed to the scene's
    // "detectKeyboard" and "detectMouse" (queued).
    void sendKeyboardEvent(bool isDown, int usbCode);
    // The scene's "rewriteProfile": every setting of the current profile
    // goes to the mouse again (queued).
    void rewriteProfile();
    // Asks the scene to make stored profile no current, as the profile page
    // would; false when the scene refuses (not started, a dialog open, busy,
    // no such profile). Runs on the GUI thread, synchronously.
    bool switchProfile(int no);
    void sendMouseEvent(bool isDown, uint mouseCode, int x, int y);

    // Seams for the desktop: null restores the standard ones. Not owned.
    void setFileDialogs(ProfileFileDialogs *dialogs);
    void setPointerSettings(PointerSettings *pointer);
    // Tells the user why a profile file was not imported; empty: a modal
    // message box over the view.
    std::function<void(const QString &)> importRefused;

public slots:
    void initUI();
    void runUI();
    QVariant getLang();
    QVariant getProfile();
    void setProfile(QVariant profileNo);
    void clearHidBusy();
    bool loadProfile(int profile);
    bool loadProfileMacroData(int profile);
    void saveProfile(int profile, QStringList nameList);
    void resetProfile(int profile);
    void copyProfile(int destprofile, int srcprofile);
    QStringList getGlobalStrings(QVariant type, QString langCode);
    QVariant createMacroIni(QVariant name, QVariant macroIndex);
    QVariant updataNameList(QVariant type, QStringList nameList);
    QVariant modifyMacroName(QVariant oldname, QVariant newname);
    QStringList isMacroUse(QVariant macroName);
    QVariant deleteMacroIni(QVariant name);
    QVariantList getNameList(QVariant type);
    QVariant saveMacroIni(QVariant name, QStringList macros, QVariantList macroData, QVariant repeat);
    QVariant sendMacroData(QVariantList macroData, QVariant macroIndex);
    QStringList loadMacroIni(QVariant name);
    QVariant loadMacroType(QVariant name);
    QVariant loadMacroIndex(QVariant name);
    void setMacroIndex(QVariant name, QVariant macroIndex);
    QVariantList getKeydefine(QVariant matrixId);
    void changeMacroFileIndex(QVariant macroIndex);
    void saveGundata(QVariantList src6);
    void modifyGundata(QVariant modifyType, QVariantList src6);
    QVariantList getGunData(QVariant name);
    QVariant getXYSensitive(QVariant index);
    QVariant getselectGun(QVariant index);
    void setXYSensitive(QVariant index, QVariant xyData);
    void setSelectGun(QVariant index, QVariant xyData);
    void setMacroKey(int index, QVariant macroName);
    QVariant getMacroKey(int index);
    void ui_01H_SetReportRate(uchar rate);
    void ui_02H_SetCurrentProfile(int profile);
    void ui_03H_SetKeyboardoption(uchar byte1, uchar byte2, uchar byte3, uchar byte4);
    void ui_04H_SetGunData(uchar par0, uchar par1, uchar par2, uchar par3, uchar par4);
    void mouseSetXYSensitive(QVariant par0, QVariant par1);
    QVariant ui_81H_GetReportRate();
    QVariantList ui_83H_GetKeyboardoption();
    void setAcceleration(bool acceleration);
    void setCursorSpeed(uint cursorSpeed);
    void setVerticalScrollLines(uint lines);
    void setDoubleClickSpeed(uint speed);
    void ui_0DH_SetRGBLedEffect(uchar effect, uchar option1, uchar option2, QVariantList configs);
    void mouseSetColor(uchar type, QVariantList src24);
    void ui_11H_SetDPISet(uchar dpiStage, QVariantList src8, QVariantList valueForIndex,
                          QVariantList valueForIndex1);
    void ui_11H_SetDPISelect(QVariantList valueForIndex);
    void mouseSetKeyMatrix(QVariantList src128);
    void ui_12H_SetGunKeyMatrix(QVariantList src64);
    bool getAcceleration();
    uint getCursorSpeed();
    uint getVerticalScrollLines();
    uint getDoubleClickSpeed();
    QVariant ui_8BH_GetCurrentDPIStage();
    QVariantList ui_8DH_GetRGBLedEffect();
    QVariantList ui_90H_GetLED8StageColor(uchar type);
    void openUpdateExe();
    QVariantList ui_91H_GetDPISet();
    QVariantList ui_91H_GetDPISelect();
    void mouseSetProfile(uint profileNo);
    void mouseReadProfile(uint profileNo);

    // Slots of this program's own, after the scene's original set (whose
    // order the meta-object keeps). Add new ones at the end.
public slots:
    // Whether writes asked of the mouse are still on their way; the scene's
    // busy lock lasts until they are not.
    bool transfersPending();
    // Milliseconds of a monotonic clock, for the time between recorded keys.
    QVariant monotonicTime();
    // Whether the desktop applies the scroll lines; otherwise the profile
    // alone keeps them, and the scene says so.
    bool hasDesktopScrollLines();
    // The scene takes keys (true) or no longer does: key capture runs only
    // meanwhile. Returns what the recording page tells the user about it:
    // that no key can be recorded, once that keys typed into other programs
    // cannot, otherwise nothing.
    QString setKeyCapture(bool on);
    // Developer switch: whether the scene shows the fire-mode manager's entry.
    bool fireModeEntryShown();
    // Profiles per application (BridgeAppBindings.cpp). The bindings as maps
    // {"app": name, "profile": number}, in the order they were made.
    QVariantList appBindings();
    // app follows profile from now on; false for a blank name or a profile
    // number the profile list does not have.
    bool bindApp(QString app, int profile);
    // False when app had no binding.
    bool unbindApp(QString app);
    // The last few applications that were in front, newest first, without ours.
    QStringList recentApps();
    // Whether profiles follow the application in front (stored; on by default).
    bool autoSwitch();
    void setAutoSwitch(bool on);
    // Whether this desktop tells which application is in front.
    bool appFollowAvailable();

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    // The settings object of the current profile.
    QSettings &current() const;
    // Replaces profile p's file by a copy of source and puts a fresh settings
    // object in its place. The old file stays when source cannot be copied.
    bool replaceProfileFile(int profile, const QString &source);
    bool deviceIndexKnown() const;
    // A profile list was stored: bindings of profiles it no longer has go.
    void keepBindingsOf(const QStringList &profileNames);
    ProfileFileDialogs &dialogs() const;
    PointerSettings &pointer() const;

    ProfileFileDialogs *fileDialogs = nullptr;
    PointerSettings *pointerSettings = nullptr;
};
