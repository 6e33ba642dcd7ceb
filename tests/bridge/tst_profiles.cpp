// Profile operations: name lists, the current profile, copy, factory reset,
// export and import with embedded macros, and imports of damaged files.

#include "BridgeFixture.h"
#include "FakeDialogs.h"

#include <QSettings>
#include <QTest>

namespace {
// Relative paths, so they resolve against the working directory. Inside a Workspace that is
// a/b/work below its root, as the allFiles() entries further down show.
const QString nameFile = QStringLiteral("./modules/setting/name.bin");
const QString globalFile = QStringLiteral("./modules/setting/apConfig.bin");

QString profilePath(int p)
{
    // Profiles are numbered from 0 in code and from 1 on disk: profile 0 is p1.bin and profile 9
    // is p10.bin.
    return QStringLiteral("./modules/setting/p%1.bin").arg(p + 1);
}

// Runs the event loop's write-back and the deferred deletions.
void settle()
{
    // Deferred deletions are asked for by type because processEvents() alone does not deliver them
    // when no event loop is running. Changed QSettings objects then write themselves back through
    // the posted events handled next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A value as the file's text: lists joined, whatever type a cache holds.
QString text(const QVariant &v)
{
    // A comma list parsed from disk arrives as a QStringList, while a value still in the cache may
    // be a QVariantList. toString() on a list of several entries gives an empty string, which
    // would make different lists compare equal.
    if (v.userType() == QMetaType::QStringList || v.userType() == QMetaType::QVariantList)
        return v.toStringList().join(", ");
    return v.toString();
}

// Gives a profile's bytes on disk after flushing the view's pending changes. A plain
// Workspace::read() would miss values that are set but not yet written back.
QByteArray profileBytes(myQQuickView &view, int p)
{
    view.profileSettings[p]->sync();
    return Workspace::read(profilePath(p));
}
}  // namespace

// Qt Test runs the private slots in declaration order and takes the rows for a test from the slot
// of the same name ending in _data. Each test sets up its own workspace, so no test depends on
// files left by an earlier one.
class tst_Profiles : public QObject {
    Q_OBJECT
private slots:
    void nameLists_data();
    void nameLists();
    void freshInstallCreatesFilesOnlyOnWrite();
    void currentProfile_data();
    void currentProfile();
    void copyProfile_data();
    void copyProfile();
    void copyOntoItselfKeepsProfile();
    void quickCopiesOfEqualSize();
    void resetProfile();
    void resetWithoutFactoryFileKeepsProfile();
    void resetFromReadOnlyFactoryFileStaysWritable();
    void exportImportRoundTrip();
    void exportWithOneMacroAndOverExistingFile();
    void cancelledDialogs();
    void damagedImports_data();
    void damagedImports();
    void importStopsAtTheEditorsHundredMacros();
    void importKeepsStoredMacros_data();
    void importKeepsStoredMacros();
    void importLimits_data();
    void importLimits();
};

// The number picks the key in name.bin: 0 is macro/macroName, 1 is gun/gunName, 2 is
// profile/profileName and 3 is gun/selectGun. The column is a QVariant so that rows can pass
// doubles as well as ints; both forms must select the same key.
void tst_Profiles::nameLists_data()
{
    QTest::addColumn<QVariant>("type");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QVariantList>("readBack");

    const QByteArray guns = "[gun]\ngunName=Gun0, Gun1\n";
    // gunName is the only key in the seeded file, so removing it leaves the file empty instead of
    // with a bare [gun] header.
    QTest::newRow("no fire modes removes the key") << QVariant(1.0) << QStringList{} << QByteArray()
                                                   << QVariantList{};
    // A list of one name is stored with "loadermorvik" as second entry, and getNameList() hands
    // that entry back too. Lists of two or more names are stored as given.
    QTest::newRow("one profile gets the placeholder")
        << QVariant(2.0) << QStringList{"Standard0"}
        << guns + "\n[profile]\nprofileName=Standard0, loadermorvik\n" << QVariantList{"Standard0", "loadermorvik"};
    QTest::newRow("three macros")
        << QVariant(0.0) << QStringList{"Macro_0", "Macro_1", "Macro_2"}
        << guns + "\n[macro]\nmacroName=Macro_0, Macro_1, Macro_2\n" << QVariantList{"Macro_0", "Macro_1", "Macro_2"};
    QTest::newRow("profile_2 with number 3")
        << QVariant(2) << QStringList{"Standard0", "profile_23"}
        << guns + "\n[profile]\nprofileName=Standard0, profile_23\n" << QVariantList{"Standard0", "profile_23"};
    QTest::newRow("type 3") << QVariant(3) << QStringList{"Gun1"}
                            << QByteArray("[gun]\ngunName=Gun0, Gun1\nselectGun=Gun1, loadermorvik\n")
                            << QVariantList{"Gun1", "loadermorvik"};
    // An unknown type leaves the seeded bytes alone and reads back as an empty list, yet
    // updataNameList() still returns true.
    QTest::newRow("type 5 writes nothing") << QVariant(5) << QStringList{"x", "y"} << guns << QVariantList{};
}

void tst_Profiles::nameLists()
{
    QFETCH(QVariant, type);
    QFETCH(QStringList, names);
    QFETCH(QByteArray, file);
    QFETCH(QVariantList, readBack);
    // Declared before the view, so it is destroyed after it, and whatever the view writes while
    // closing still goes to this workspace.
    Workspace ws;
    Workspace::write(nameFile, "[gun]\ngunName=Gun0, Gun1\n");
    myQQuickView view;
    QCOMPARE(view.updataNameList(type, names), QVariant(true));
    // The file is read without settle(), so updataNameList() must have written it by the time it
    // returns.
    QCOMPARE(Workspace::read(nameFile), file);
    QCOMPARE(view.getNameList(type), readBack);
}

void tst_Profiles::freshInstallCreatesFilesOnlyOnWrite()
{
    // With false the workspace starts without the installed files; the empty list expected from
    // allFiles() below relies on that. The settings directory is made by hand so that only files
    // are absent.
    Workspace ws(false);
    QDir().mkpath("modules/setting");
    {
        // The inner scope closes the view before the last check reads p1.bin.
        myQQuickView view;
        // Every getter here has to answer from its default. The settle() that follows gives a
        // stray write the chance to reach the disk, so the empty file list also proves that
        // reading stores nothing.
        QVERIFY(!view.getLang().isValid());
        QCOMPARE(view.getProfile(), QVariant(0));
        QCOMPARE(view.getNameList(2), QVariantList());
        QCOMPARE(view.getXYSensitive(0), QVariant(4));
        QCOMPARE(view.getselectGun(0), QVariant(QString()));
        settle();
        QCOMPARE(ws.allFiles(), QStringList());
        view.setXYSensitive(0, 5.0);
        settle();
        QCOMPARE(ws.allFiles(), QStringList{"a/b/work/modules/setting/p1.bin"});
    }
    // Only the key that was set is stored, not the defaults of the others, and the double 5.0 is
    // written as plain 5.
    QCOMPARE(Workspace::read(profilePath(0)), QByteArray("[XYSensitive]\n0=5\n"));
}

// Profiles 0 to 9 are accepted. The written column says whether apConfig.bin changes: selecting
// the profile that is already current, or a number out of range, must leave its bytes alone.
void tst_Profiles::currentProfile_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("written");
    QTest::newRow("same number 0") << 0 << 0 << false;
    QTest::newRow("other number 3") << 3 << 3 << true;
    QTest::newRow("max 9") << 9 << 9 << true;
    QTest::newRow("max+1 10 ignored") << 10 << 0 << false;
    QTest::newRow("-1 ignored") << -1 << 0 << false;
}

void tst_Profiles::currentProfile()
{
    QFETCH(int, profile);
    QFETCH(int, current);
    QFETCH(bool, written);
    Workspace ws;
    const QByteArray before = Workspace::read(globalFile);
    {
        // This view is closed before apConfig.bin is read again, so a pending change is on disk by
        // then and the comparison with the earlier bytes is meaningful.
        myQQuickView view;
        view.ui_02H_SetCurrentProfile(profile);
        QCOMPARE(view.currentProfile, current);
        // The per-profile slots keep working on the current profile.
        view.setXYSensitive(1, 2.0);
        QCOMPARE(view.getXYSensitive(1).toInt(), 2);
    }
    const QByteArray after = Workspace::read(globalFile);
    QCOMPARE(after != before, written);
    // A second view shows what outlived the first. After selecting 3, getProfile() returns the
    // stored 3, and the sensitivity of 2 is found in p4.bin.
    myQQuickView view;
    QCOMPARE(view.getProfile().toInt(), current);
    QCOMPARE(QSettings(profilePath(current), QSettings::IniFormat).value("XYSensitive/1").toInt(), 2);

    // setProfile stores without switching.
    view.setProfile(QVariant(4.0));
    // The currentProfile member of a new view starts at 0 even when another number is stored, and
    // setProfile() does not move it. Only getProfile() reports the stored number.
    QCOMPARE(view.currentProfile, 0);
    QCOMPARE(view.getProfile().toUInt(), 4u);
}

void tst_Profiles::copyProfile_data()
{
    QTest::addColumn<int>("dest");
    QTest::addColumn<int>("src");
    QTest::newRow("0 from 2") << 0 << 2;
    QTest::newRow("4 from 1") << 4 << 1;
    QTest::newRow("9 from 0") << 9 << 0;
}

// Both profiles have unsaved changes when the copy runs. The source's 8 must be carried over,
// while the destination's pending 1 must vanish and the source's 4 take its place. The arguments
// are destination first, then source.
void tst_Profiles::copyProfile()
{
    QFETCH(int, dest);
    QFETCH(int, src);
    Workspace ws;
    myQQuickView view;
    view.ui_02H_SetCurrentProfile(src);
    view.setXYSensitive(0, 8.0);  // not yet written back when the copy runs
    view.ui_02H_SetCurrentProfile(dest);
    view.setXYSensitive(1, 1.0);  // pending in the object that the copy replaces
    view.copyProfile(dest, src);
    QCOMPARE(view.getXYSensitive(0).toInt(), 8);
    QCOMPARE(view.getXYSensitive(1).toInt(), 4);
    // Gives the replaced settings object its chance to be deleted and to write. If its pending
    // value still reached the file, the byte comparison below would fail.
    settle();
    QCOMPARE(profileBytes(view, dest), Workspace::read(profilePath(src)));
    // No file with the .new suffix may remain beside the profile once the copy is done.
    QVERIFY(!QFile::exists(profilePath(dest) + ".new"));
}

// QSettings judges by size and modification time whether its cached content still matches the
// file. A replacement that agrees in both could go unnoticed, so copyProfile() must not depend on
// that check. Many rounds make it likely that some writes share a timestamp.
void tst_Profiles::quickCopiesOfEqualSize()
{
    // Replacement and replaced file of equal size, written within the same
    // millisecond: the copy must still be what the profile reads.
    Workspace ws;
    myQQuickView view;
    for (int i = 0; i < 300; ++i) {
        // The digit runs from 1 to 9 and the other profile gets 10 minus it, so both values take
        // one character and the files keep equal size. In the first round profile 6 holds 1 and
        // profile 7 holds 9 before the copy.
        const int digit = i % 9 + 1;
        view.ui_02H_SetCurrentProfile(6);
        view.setXYSensitive(0, digit);
        view.ui_02H_SetCurrentProfile(7);
        view.setXYSensitive(0, 10 - digit);
        view.copyProfile(7, 6);
        QCOMPARE(view.getXYSensitive(0).toInt(), digit);
        // The reset puts the factory value 4 into profile 8 just before the next copy, so a stale
        // read would show 4 instead of the digit.
        view.resetProfile(8);
        view.copyProfile(8, 7);
        QCOMPARE(view.profileSettings[8]->value("XYSensitive/0").toInt(), digit);
    }
}

// Source and destination are the same file here, so replacing the destination first would destroy
// the only copy. The 6 is still pending when the call is made and has to reach the disk as well.
void tst_Profiles::copyOntoItselfKeepsProfile()
{
    Workspace ws;
    myQQuickView view;
    view.setXYSensitive(0, 6.0);
    view.copyProfile(0, 0);
    settle();
    QCOMPARE(view.getXYSensitive(0).toInt(), 6);
    QVERIFY(profileBytes(view, 0).contains("0=6"));
    // One call has a source out of range, the other a destination out of range. Neither may touch
    // profile 0, which is the valid partner in both.
    view.copyProfile(0, 10);
    view.copyProfile(-1, 0);
    settle();
    QCOMPARE(view.getXYSensitive(0).toInt(), 6);
}

// Covers both kinds of change a reset must discard: those already written by settle() and one
// still pending in the settings object. Afterwards the profile equals pD.bin byte for byte.
void tst_Profiles::resetProfile()
{
    Workspace ws;
    myQQuickView view;
    view.ui_02H_SetCurrentProfile(2);
    view.setXYSensitive(0, 9.0);
    // The matrix holds four values for each of 16 buttons, 64 in all.
    view.mouseSetKeyMatrix(QVariantList(64, 0.0));
    settle();
    view.setXYSensitive(1, 0.0);  // pending: must not survive the reset
    view.resetProfile(2);
    QCOMPARE(view.getXYSensitive(0).toInt(), 4);
    QCOMPARE(view.getXYSensitive(1).toInt(), 4);
    settle();
    QCOMPARE(profileBytes(view, 2), Workspace::read("./modules/setting/pD.bin"));
    // Numbers without a profile file change nothing.
    const QStringList files = ws.allFiles();
    view.resetProfile(10);
    view.resetProfile(-1);
    settle();
    QCOMPARE(ws.allFiles(), files);
}

// Without pD.bin there is nothing to copy from, so resetProfile() must leave the profile alone,
// including the 7 that is not yet on disk.
void tst_Profiles::resetWithoutFactoryFileKeepsProfile()
{
    Workspace ws;
    QFile::remove("./modules/setting/pD.bin");
    myQQuickView view;
    view.setXYSensitive(0, 7.0);
    view.resetProfile(0);
    settle();
    QCOMPARE(view.getXYSensitive(0).toInt(), 7);
    QVERIFY(profileBytes(view, 0).contains("0=7"));
}

void tst_Profiles::resetFromReadOnlyFactoryFileStaysWritable()
{
    // An installed factory profile may be read-only; the user's copy of it
    // must take later changes.
    Workspace ws;
    // A plain file copy takes the permissions of its source along, so the new profile would be
    // read-only too and the later 8 could not be saved.
    QFile::setPermissions("./modules/setting/pD.bin",
                          QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    myQQuickView view;
    view.resetProfile(0);
    const QString profile = view.profileSettings.at(0)->fileName();
    QVERIFY(QFileInfo(profile).permissions() & QFileDevice::WriteOwner);
    view.setXYSensitive(0, 8.0);
    settle();
    QVERIFY(profileBytes(view, 0).contains("0=8"));
}

// Follows a profile through export, removal of its macros and import into another slot.
// saveProfile() embeds the named macros in a "profile" group; loadProfile() takes the file over,
// and loadProfileMacroData() then recreates the macros from that group.
void tst_Profiles::exportImportRoundTrip()
{
    BridgeFixture f;
    myQQuickView &view = *f.view;
    FakeDialogs dialogs;
    view.setFileDialogs(&dialogs);
    const QString exported = f.workspace.root.path() + "/Desktop profile.pf";

    // Profile 2 plays two macros on buttons 3 and 4.
    view.createMacroIni("Macro_0", 0);
    // The last argument is the repeat count. loadMacroIni() and the exported lists carry it as one
    // more entry at the end, here the "3" after "2,A".
    view.saveMacroIni("Macro_0", {"1,A", "0,100", "2,A"}, {}, 3);
    view.createMacroIni("Macro_1", 1);
    view.saveMacroIni("Macro_1", {"3,MS-L", "4,MS-L"}, {}, 1);
    view.updataNameList(0, {"Macro_0", "Macro_1"});
    view.ui_02H_SetCurrentProfile(2);
    QVariantList keys(64, 0.0);
    // Button n starts at index 4 * n, so button 3 fills 12 to 15 with 9, 0, 4, 0 and button 4
    // fills 16 to 19 with 9, 1, 5, 0.
    keys[12] = 9.0, keys[13] = 0.0, keys[14] = 4.0;
    keys[16] = 9.0, keys[17] = 1.0, keys[18] = 5.0;
    view.mouseSetKeyMatrix(keys);
    view.setMacroKey(3, "Macro_0");
    view.setMacroKey(4, "Macro_1");
    view.setXYSensitive(0, 2.0);

    dialogs.saveAnswer = exported;
    view.saveProfile(2, {"Macro_0", "Macro_1"});
    QCOMPARE(dialogs.saved, 1);

    // A copy of p3.bin plus the "profile" group.
    QSettings pf(exported, QSettings::IniFormat);
    QSettings p3(profilePath(2), QSettings::IniFormat);
    // Compared as text, because a value read from the exported file and the same value in a cache
    // can differ in type.
    for (const QString &key : p3.allKeys())
        QCOMPARE(text(pf.value(key)), text(p3.value(key)));
    // The three extra keys are profile/name and one numbered key for each of the two macros. Key 0
    // belongs to the first name, key 1 to the second.
    QCOMPARE(pf.allKeys().size(), p3.allKeys().size() + 3);
    QCOMPARE(pf.value("profile/name").toStringList(), (QStringList{"Macro_0", "Macro_1"}));
    QCOMPARE(pf.value("profile/0").toStringList(), (QStringList{"1,A", "0,100", "2,A", "3"}));
    QCOMPARE(pf.value("profile/1").toStringList(), (QStringList{"3,MS-L", "4,MS-L", "1"}));

    // Another installation: no macros; the export is imported into profile 5.
    view.deleteMacroIni("Macro_0");
    view.deleteMacroIni("Macro_1");
    view.updataNameList(0, {"Other"});
    view.createMacroIni("Other", 0);
    settle();
    // Snapshots of profiles 0 to 4, among them the exported profile 2, to show that an import into
    // 5 touches none of them.
    QByteArray others[5];
    for (int p = 0; p < 5; ++p)
        others[p] = profileBytes(view, p);

    dialogs.openAnswer = exported;
    QVERIFY(view.loadProfile(5));
    QCOMPARE(view.loadProfileMacroData(5), true);
    // The import keeps the file's exact bytes, so the "profile" group stays in p6.bin. No macro
    // had to be renamed here, which would have changed the key assignments.
    QCOMPARE(profileBytes(view, 5), Workspace::read(exported));
    for (int p = 0; p < 5; ++p)
        QCOMPARE(profileBytes(view, p), others[p]);

    // Imported names go to the end of the list, behind those already there.
    QCOMPARE(view.getNameList(0), (QVariantList{"Other", "Macro_0", "Macro_1"}));
    QCOMPARE(view.loadMacroIni("Macro_0"), (QStringList{"1,A", "0,100", "2,A", "3"}));
    QCOMPARE(view.loadMacroIni("Macro_1"), (QStringList{"3,MS-L", "4,MS-L", "1"}));
    // Macro_1 was created with index 1 before the export; after the import its index is 0.
    QCOMPARE(view.loadMacroIndex("Macro_1"), QVariant(0));
    view.ui_02H_SetCurrentProfile(5);
    QCOMPARE(view.getKeydefine(3), (QVariantList{"9", "0", "4", "0"}));
    QCOMPARE(view.getKeydefine(4), (QVariantList{"9", "1", "5", "0"}));
    QCOMPARE(view.getMacroKey(3).toString(), QStringLiteral("Macro_0"));
    QCOMPARE(view.getMacroKey(4).toString(), QStringLiteral("Macro_1"));
    QCOMPARE(view.getXYSensitive(0).toInt(), 2);
    // The result is "Name" followed by the numbers of the buttons that play the macro.
    QCOMPARE(view.isMacroUse("Macro_1"), (QStringList{"Name", "4"}));
}

void tst_Profiles::exportWithOneMacroAndOverExistingFile()
{
    Workspace ws;
    myQQuickView view;
    FakeDialogs dialogs;
    view.setFileDialogs(&dialogs);
    dialogs.saveAnswer = ws.root.path() + "/one.pf";
    // The old content is far longer than the export. If the file were overwritten without being
    // cut to length, a tail of x would remain.
    Workspace::write(dialogs.saveAnswer, QByteArray(5000, 'x'));
    view.createMacroIni("Solo", 0);
    view.saveMacroIni("Solo", {"1,B"}, {}, 2);
    view.saveProfile(0, {"Solo"});
    const QByteArray text = Workspace::read(dialogs.saveAnswer);
    QVERIFY(!text.contains("xxx"));
    // The entry "1,B" is quoted because of its comma, the repeat count 2 follows unquoted, and a
    // single name is plain text instead of a list.
    QVERIFY(text.contains("[profile]\n0=\"1,B\", 2\nname=Solo\n"));

    // Imported elsewhere, the one name comes back from the plain text.
    view.deleteMacroIni("Solo");
    dialogs.openAnswer = dialogs.saveAnswer;
    QVERIFY(view.loadProfile(1));
    view.loadProfileMacroData(1);
    QCOMPARE(view.loadMacroIni("Solo"), (QStringList{"1,B", "2"}));
    QCOMPARE(view.getNameList(0), (QVariantList{"Solo", "loadermorvik"}));
    // The same macro again: taken as it is, the list stays.
    view.loadProfileMacroData(1);
    QCOMPARE(view.getNameList(0), (QVariantList{"Solo", "loadermorvik"}));
    // A stored macro of that name that differs stays; the imported one
    // takes a free name.
    view.saveMacroIni("Solo", {"1,C", "2,C"}, {}, 9);
    view.loadProfileMacroData(1);
    QCOMPARE(view.loadMacroIni("Solo"), (QStringList{"1,C", "2,C", "9"}));
    QCOMPARE(view.loadMacroIni("Solo_1"), (QStringList{"1,B", "2"}));
    // With two names the list no longer needs the placeholder entry.
    QCOMPARE(view.getNameList(0), (QVariantList{"Solo", "Solo_1"}));

    // Exporting onto the profile's own file would destroy it: refused.
    dialogs.saveAnswer = profilePath(0);
    const QByteArray before = profileBytes(view, 0);
    view.saveProfile(0, {"Solo"});
    QCOMPARE(profileBytes(view, 0), before);
}

// No answer is set on the fake dialogs, which stands for the user cancelling. The counters tell a
// dialog that was shown and cancelled from a call that returned before asking.
void tst_Profiles::cancelledDialogs()
{
    Workspace ws;
    myQQuickView view;
    FakeDialogs dialogs;
    view.setFileDialogs(&dialogs);
    const QStringList files = ws.allFiles();
    const QByteArray before = Workspace::read(profilePath(0));
    QCOMPARE(view.loadProfile(0), false);
    view.saveProfile(0, {"Macro_0"});
    QCOMPARE(dialogs.opened, 1);
    QCOMPARE(dialogs.saved, 1);
    // Numbers without a profile ask nothing.
    QCOMPARE(view.loadProfile(10), false);
    view.saveProfile(-1, {});
    // Still one open and one save dialog: an invalid profile number must be rejected before the
    // user is asked for a file.
    QCOMPARE(dialogs.opened + dialogs.saved, 2);
    settle();
    QCOMPARE(Workspace::read(profilePath(0)), before);
    QCOMPARE(ws.allFiles(), files);
    // A file that cannot be read leaves the profile as it was.
    dialogs.openAnswer = ws.root.path() + "/missing.pf";
    QCOMPARE(view.loadProfile(0), false);
    QCOMPARE(Workspace::read(profilePath(0)), before);
}

void tst_Profiles::damagedImports_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("newMacros");

    // The name 123 is legal and becomes a macro although its content cannot be read. Damaged
    // values do not make the import fail as a whole.
    QTest::newRow("wrong types")
        << QByteArray("[keydefine_Kz3]\n0=abc\n1=@Variant(\\0\\0\\0\\x7f\\0\\0\\0)\n[sensor]\ndpi_Kz3=hello\n"
                      "dpi_Select=@Invalid()\nreportRate_Kz3=fast\n[XYSensitive]\n0=@ByteArray(zz)\n"
                      "[color_Kz3]\ntype1=red\nledEffect=\n[profile]\nname=123\n0=@Variant(\\xff)\n")
        << QStringList{"123"};
    QTest::newRow("missing keys") << QByteArray() << QStringList{};
    // The keys cover three kinds of short data: macro A has a lone 1, B is empty and C has no key.
    // Each still has to become a macro that loads as a non-empty list.
    QTest::newRow("wrong list lengths")
        << QByteArray("[keydefine_Kz3]\n0=1, 2\n[sensor]\ndpi_Kz3=100, 200\ndpi_Select=1, 1, 1, 1, 1, 1, 1, 1, 1, 1\n"
                      "[color_Kz3]\ntype1=1, 2, 3\n[profile]\nname=A, B, C\n0=1\n1=\n")
        << QStringList{"A", "B", "C"};
    // Names that would lead out of the macro directory or make no usable file name are skipped but
    // keep their position. "ok" is the eighth name and so still takes key 7.
    QTest::newRow("hostile macro names")
        << QByteArray("[profile]\nname=../../evil, /tmp/abs, \"a\\\\b\", c:d, .., ., \"\", ok, ../setting/p1\n"
                      "0=\"1,A\", 1\n1=\"1,A\", 1\n7=\"1,Z\", 70000\n")
        << QStringList{"ok"};
    // The limit counts UTF-8 bytes, not characters. The first name has 245 bytes; the second has
    // only 82 characters but three bytes for each, 246 in all. A name of 244 is accepted in
    // importKeepsStoredMacros_data().
    QTest::newRow("names too long for a file name")
        << "[profile]\nname=" + QByteArray(245, 'n') + ", " + QString(82, QChar(0x5B8F)).toUtf8() + ", ok\n0=\"1,A\", 1\n"
               "1=\"1,B\", 1\n2=\"1,C\", 1\n"
        << QStringList{"ok"};
    // QByteArrayLiteral keeps the length of the whole literal. Built from a plain char pointer,
    // the array would end at the zero byte it starts with and be empty.
    QTest::newRow("binary garbage") << QByteArrayLiteral("\x00\xff[[[\n=\n\x01\x02=\x03\n[profile\nname")
                                    << QStringList{};
}

// Imports damaged content into profile 3, then passes what the getters return on to the setters.
// Only p4.bin, the accepted macros and the name list may change.
void tst_Profiles::damagedImports()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, newMacros);
    BridgeFixture f;
    myQQuickView &view = *f.view;
    FakeDialogs dialogs;
    view.setFileDialogs(&dialogs);
    dialogs.openAnswer = f.workspace.root.path() + "/damaged.pf";
    Workspace::write(dialogs.openAnswer, content);
    view.updataNameList(0, {"Kept"});
    settle();
    QByteArray others[10];
    for (int p = 0; p < 10; ++p)
        others[p] = Workspace::read(profilePath(p));
    const QStringList before = f.workspace.allFiles();

    QVERIFY(view.loadProfile(3));
    QVERIFY(view.loadProfileMacroData(3));
    // The scene re-initialises its panels from the imported profile and sends them.
    view.ui_02H_SetCurrentProfile(3);
    QVariantList keys;
    // Collects 16 buttons of four values each into the 64-value matrix that mouseSetKeyMatrix()
    // takes, even where the imported lists were too short or unreadable.
    for (int n = 0; n < 16; ++n)
        keys += view.getKeydefine(n);
    view.mouseSetKeyMatrix(keys);
    view.ui_11H_SetDPISet(7, {}, view.ui_91H_GetDPISet(), view.ui_91H_GetDPISelect());
    view.mouseSetColor(1, view.ui_90H_GetLED8StageColor(1));
    view.mouseSetXYSensitive(view.getXYSensitive(0), view.getXYSensitive(1));
    view.ui_01H_SetReportRate(uchar(view.ui_81H_GetReportRate().toUInt()));
    view.ui_8DH_GetRGBLedEffect();
    for (int i = 0; i < 16; ++i)
        view.getMacroKey(i);
    settle();

    QStringList expectedFiles = before;
    // The workspace need not contain p4.bin beforehand. Its creation by the import is expected, so
    // it is added only when absent.
    if (!expectedFiles.contains("a/b/work/modules/setting/p4.bin"))
        expectedFiles << "a/b/work/modules/setting/p4.bin";
    for (const QString &m : newMacros)
        expectedFiles << "a/b/work/modules/macro/" + m + ".bin";
    expectedFiles.sort();
    QCOMPARE(f.workspace.allFiles(), expectedFiles);
    for (int p = 0; p < 10; ++p) {
        if (p != 3)
            QCOMPARE(Workspace::read(profilePath(p)), others[p]);
    }
    QVariantList names{"Kept"};
    for (const QString &m : newMacros)
        names << m;
    // With no imported macro "Kept" stands alone and is stored with the placeholder; with at least
    // one more name it is not.
    if (names.size() == 1)
        names << "loadermorvik";
    QCOMPARE(view.getNameList(0), names);
    for (const QString &m : newMacros)
        QVERIFY(!view.loadMacroIni(m).isEmpty());
}

// The list has 99 names, so one place is free. The imported Macro_5 takes it under a new name, and
// New_0 and New_1 must leave neither a list entry nor a file.
void tst_Profiles::importStopsAtTheEditorsHundredMacros()
{
    Workspace ws;
    myQQuickView view;
    FakeDialogs dialogs;
    view.setFileDialogs(&dialogs);
    QStringList names;
    for (int i = 0; i < 99; ++i)
        names << QStringLiteral("Macro_%1").arg(i);
    view.updataNameList(0, names);
    // Creates a file for just one of the 99 listed macros. A new macro holds nothing but the
    // repeat count 1, so it differs from the imported "1,A" with 7.
    view.createMacroIni("Macro_5", 5);
    dialogs.openAnswer = ws.root.path() + "/many.pf";
    Workspace::write(dialogs.openAnswer, "[profile]\nname=Macro_5, New_0, New_1\n0=\"1,A\", 7\n1=\"1,B\", abc\n"
                                         "2=\"1,C\", 1\n");
    QVERIFY(view.loadProfile(0));
    view.loadProfileMacroData(0);
    const QVariantList stored = view.getNameList(0);
    QCOMPARE(stored.size(), 100);
    // The stored Macro_5 differs: it stays, and the imported one is the 100th.
    QCOMPARE(stored.last().toString(), QStringLiteral("Macro_5_1"));
    QCOMPARE(view.loadMacroIni("Macro_5"), (QStringList{"1"}));
    QCOMPARE(view.loadMacroIni("Macro_5_1"), (QStringList{"1,A", "7"}));
    QVERIFY(!QFile::exists("./modules/macro/New_0.bin"));
    QVERIFY(!QFile::exists("./modules/macro/New_1.bin"));

    // A repeat count the editor could not have written becomes 1.
    view.updataNameList(0, {"Macro_0"});
    view.loadProfileMacroData(0);
    QCOMPARE(view.loadMacroIni("New_0"), (QStringList{"1,B", "1"}));
}

// A stored macro is reused only when its entries and repeat count both match. Otherwise the
// suffixes _1, _2 and so on are tried until one is free or already holds the same macro.
void tst_Profiles::importKeepsStoredMacros_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("stored");       // the stored macro of that name
    QTest::addColumn<QStringList>("storedFirst");  // a stored name_1 macro, if any
    QTest::addColumn<QString>("takenAs");

    const QStringList imported{"1,A", "0,100", "2,A", "3"};
    const QStringList other{"1,B", "2,B", "1"};
    QTest::newRow("no stored macro of that name") << "M" << QStringList{} << QStringList{} << "M";
    QTest::newRow("the stored one is the same") << "M" << imported << QStringList{} << "M";
    QTest::newRow("the stored one differs") << "M" << other << QStringList{} << "M_1";
    QTest::newRow("the repeat count differs") << "M" << QStringList{"1,A", "0,100", "2,A", "1"} << QStringList{}
                                              << "M_1";
    QTest::newRow("name_1 is another macro too") << "M" << other << other << "M_2";
    QTest::newRow("name_1 is this macro already") << "M" << other << imported << "M_1";
    // 244 characters is the longest name accepted. The suffix needs two of them, so the base is
    // cut to 242 and the result is 244 long again.
    const QString longest(244, QLatin1Char('x'));
    QTest::newRow("a name at the file-name limit gives way to its suffix")
        << longest << other << QStringList{} << QString(242, QLatin1Char('x')) + "_1";
}

void tst_Profiles::importKeepsStoredMacros()
{
    QFETCH(QString, name);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, storedFirst);
    QFETCH(QString, takenAs);
    Workspace ws;
    myQQuickView view;
    FakeDialogs dialogs;
    view.setFileDialogs(&dialogs);
    // Splits a list in the form loadMacroIni() returns: the last entry is the repeat count, the
    // rest are the macro's entries. An empty list means that no such macro is stored.
    const auto store = [&](const QString &macro, const QStringList &content) {
        if (content.isEmpty())
            return;
        view.createMacroIni(macro, 0);
        view.saveMacroIni(macro, content.mid(0, content.size() - 1), {}, content.last());
    };
    store(name, stored);
    store(name + "_1", storedFirst);
    QStringList listed{"Other"};
    // Lists only macros that really have a file, so the name list agrees with the directory before
    // the import.
    for (const QString &m : {name, name + "_1"})
        if (QFile::exists("./modules/macro/" + m + ".bin"))
            listed << m;
    view.updataNameList(0, listed);
    // Profile 0 plays the stored macro on button 3.
    view.profileSettings[0]->setValue("keydefine_Kz3/3", QVariantList{9, 0, 4, 0});
    view.setMacroKey(3, name);

    dialogs.openAnswer = ws.root.path() + "/in.pf";
    // Buttons 3 and 5 both refer to the macro by name, so a rename has to reach two assignments in
    // the imported profile.
    Workspace::write(dialogs.openAnswer, "[keydefine_Kz3]\n3=9, 0, 4, 0\n5=9, 2, 6, 0\n[macro]\n3=" + name.toUtf8()
                                             + "\n5=" + name.toUtf8() + "\n[profile]\nname=" + name.toUtf8()
                                             + "\n0=\"1,A\", \"0,100\", \"2,A\", 3\n");
    QVERIFY(view.loadProfile(2));
    view.loadProfileMacroData(2);

    // Nothing stored is lost, and the imported profile plays what it brought.
    if (!stored.isEmpty())
        QCOMPARE(view.loadMacroIni(name), stored);
    if (!storedFirst.isEmpty())
        QCOMPARE(view.loadMacroIni(name + "_1"), storedFirst);
    QCOMPARE(view.loadMacroIni(takenAs), (QStringList{"1,A", "0,100", "2,A", "3"}));
    // Profile 0 still refers to the old name, because the stored macro keeps it. Only the imported
    // profile's assignments follow the rename.
    QCOMPARE(view.getMacroKey(3).toString(), name);
    view.ui_02H_SetCurrentProfile(2);
    QCOMPARE(view.getMacroKey(3).toString(), takenAs);
    QCOMPARE(view.getMacroKey(5).toString(), takenAs);
    QCOMPARE(view.isMacroUse(takenAs), (QStringList{"Name", "3", "5"}));
    QVariantList expected;
    for (const QString &m : listed)
        expected << m;
    // When the macro was already stored under takenAs and listed, no second entry is added.
    if (!listed.contains(takenAs))
        expected << takenAs;
    QCOMPARE(view.getNameList(0), expected);

    // Taking the same file in again adds nothing.
    const QStringList files = ws.allFiles();
    view.loadProfileMacroData(2);
    QCOMPARE(view.getNameList(0), expected);
    QCOMPARE(ws.allFiles(), files);
}

// One row sits exactly on the limits of 100 macros and 256 entries. The others each exceed one
// limit: file size, number of macros or macro length.
void tst_Profiles::importLimits_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("refusal");  // empty: taken

    // Builds a profile with count macros of the given number of entries, alternating between a key
    // and a delay. The final 1 on each line is the repeat count and is not one of the entries.
    const auto macros = [](int count, int entries) {
        QByteArray text = "[keydefine_Kz3]\n3=9, 0, 4, 0\n[profile]\nname=";
        for (int i = 0; i < count; ++i)
            text += (i ? ", M" : "M") + QByteArray::number(i);
        text += "\n";
        for (int i = 0; i < count; ++i) {
            text += QByteArray::number(i) + "=";
            for (int e = 0; e < entries; ++e)
                text += e % 2 ? "\"0,100\", " : "\"1,A\", ";
            text += "1\n";
        }
        return text;
    };
    QByteArray large = "[keydefine_Kz3]\n3=1, 0, 240, 0\n";
    // The padding consists of INI comment lines, so the content stays well formed and only its
    // size, just over 524288 bytes, can cause the refusal.
    while (large.size() <= 512 * 1024)
        large += "; " + QByteArray(1000, 'x') + "\n";

    // An entry pair takes 16 characters, so a macro of 256 entries takes about 2 KB and the
    // hundred together about 205 KB, well below the size limit.
    QTest::newRow("a full macro list at the longest macros") << macros(100, 256) << "English" << QString();
    QTest::newRow("larger than 512 KiB")
        << large << "English"
        << "This profile file is larger than 512 KiB and was not imported. Nothing was changed.";
    QTest::newRow("101 macros") << macros(101, 2) << "English"
                                << "This profile file holds more than 100 macros and was not imported. Nothing "
                                   "was changed.";
    QTest::newRow("a macro of 257 entries")
        << macros(3, 257) << "English"
        << "A macro in this profile file is longer than the mouse can play. The file was not imported; nothing "
           "was changed.";
    QTest::newRow("in Chinese") << macros(101, 2) << "ChineseSimplified"
                                << QString::fromUtf8("此配置文件包含超过 100 个宏，未导入。没有任何改动。");
}

void tst_Profiles::importLimits()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, language);
    QFETCH(QString, refusal);
    Workspace ws;
    myQQuickView view;
    // The language is set after the view is built, so the message has to follow the setting as it
    // stands when the import is refused.
    view.globalSettings->setValue("common/language", language);
    FakeDialogs dialogs;
    view.setFileDialogs(&dialogs);
    QStringList shown;
    view.importRefused = [&](const QString &text) { shown << text; };
    dialogs.openAnswer = ws.root.path() + "/in.pf";
    Workspace::write(dialogs.openAnswer, content);
    view.updataNameList(0, {"Kept"});
    // profileBytes() flushes profile 1 first. The file list is taken after that, so a file created
    // by the flush is not mistaken for an effect of the import.
    const QByteArray before = profileBytes(view, 1);
    const QStringList files = ws.allFiles();

    const bool taken = view.loadProfile(1);
    settle();
    QCOMPARE(taken, refusal.isEmpty());
    if (taken) {
        QVERIFY(shown.isEmpty());
        QCOMPARE(profileBytes(view, 1), content);
        // The list already holds "Kept", so only 99 of the 100 macros fit; M98 is the last one
        // taken.
        view.loadProfileMacroData(1);
        // "Kept" and M0 to M98 fill the editor's list.
        QCOMPARE(view.getNameList(0).size(), 100);
        // 256 entries plus the repeat count.
        QCOMPARE(view.loadMacroIni("M98").size(), 257);
        return;
    }
    // The message must be shown exactly once, and neither the profile's bytes nor the set of files
    // may change.
    QCOMPARE(shown, QStringList{refusal});
    QCOMPARE(profileBytes(view, 1), before);
    QCOMPARE(ws.allFiles(), files);
}

// Supplies main() with the application object that settle() needs for its events. The class is
// declared in a .cpp file, so the moc output is included after it.
QTEST_MAIN(tst_Profiles)
#include "tst_profiles.moc"
