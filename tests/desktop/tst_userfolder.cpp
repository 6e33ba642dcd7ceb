// Where the files are: the install layout, the seeding of a user's folder
// from read-only shipped files, the first start's language, the autostart
// entry's text.

#include "Autostart.h"
#include "InstallLayout.h"
#include "UserFolder.h"

#include "Qx4AppInfo.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Creates missing parent folders first, so a test can name a deep path in a fresh tree. A failed
// QVERIFY marks the running test as failed but returns only from this helper, not from the caller.
void write(const QString &path, const QByteArray &bytes, bool readOnly = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // Permissions are dropped last, after the bytes are written and the file is closed. For an
    // ordinary user, a second write() to the same path would then fail at open().
    if (readOnly)
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
}
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}
}  // namespace

// The cases share one temporary folder that is not emptied between them, so each builds its tree
// under its own names (build, prefix, data, user, partial). Only the config folder is used by two
// cases, layout() and autostartExecQuoting().
class tst_UserFolder : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row. If a check
    // fails here, that test is not run.
    void init()
    {
        QVERIFY(temp.isValid());
        // Points the user's config folder into the temporary one. The config and autostart paths
        // expected below rest on this, and the autostart case writes there instead of into the
        // real user's settings.
        qputenv("XDG_CONFIG_HOME", temp.filePath(QStringLiteral("config")).toLocal8Bit());
    }
    void layout();
    void seedsOnlyUserFilesOnce();
    void unreadableShippedFiles();
    void firstLanguage_data();
    void firstLanguage();
    void autostartExecQuoting_data();
    void autostartExecQuoting();

private:
    // Deleted with everything in it when the test object is destroyed.
    QTemporaryDir temp;
};

void tst_UserFolder::layout()
{
    // A build tree: "modules/" beside the program, which writes there.
    const QString build = temp.filePath(QStringLiteral("build/stage"));
    // The folder has to exist before locate() is called. With modules/ present, the answer is the
    // same folder for both data and user, and installed is false.
    QVERIFY(QDir().mkpath(build + QStringLiteral("/modules/setting")));
    const installlayout::Folders b = installlayout::locate(build);
    QCOMPARE(b.data, build);
    QCOMPARE(b.user, build);
    QVERIFY(!b.installed);
    QCOMPARE(installlayout::updaterProgramFor(build), build + QStringLiteral("/update/update"));

    // An install: bin/ alone; shipped data in share/, the user's in the config folder.
    const QString prefix = temp.filePath(QStringLiteral("prefix"));
    QVERIFY(QDir().mkpath(prefix + QStringLiteral("/bin")));
    // Only bin/ was made under this prefix, so the share/ path must be worked out from the
    // program's folder without share/ existing: prefix/bin gives prefix/share/ plus the
    // application's folder name.
    const installlayout::Folders i = installlayout::locate(prefix + QStringLiteral("/bin"));
    QCOMPARE(i.data, prefix + QStringLiteral("/share/" QX4_APP_FOLDER));
    QCOMPARE(i.user, temp.filePath(QStringLiteral("config/" QX4_APP_FOLDER)));
    QCOMPARE(i.program, prefix + QStringLiteral("/bin"));
    QVERIFY(i.installed);
    QCOMPARE(installlayout::updaterProgramFor(prefix + QStringLiteral("/bin")),
             prefix + QStringLiteral("/libexec/" QX4_APP_FOLDER "/update"));
    QCOMPARE(installlayout::updaterDataFolder(prefix + QStringLiteral("/libexec/" QX4_APP_FOLDER)),
             prefix + QStringLiteral("/share/" QX4_APP_FOLDER "/update"));
    // This file decides the next answer. Above, the updater's folder held no data.bin and the data
    // folder was the one in share/; here data.bin lies beside the updater, so its own folder is
    // returned.
    write(build + QStringLiteral("/update/data.bin"), "image");
    QCOMPARE(installlayout::updaterDataFolder(build + QStringLiteral("/update")), build + QStringLiteral("/update"));

    // Until the program says otherwise, shipped files are below the working directory.
    QCOMPARE(installlayout::shippedFile(QStringLiteral("modules/setting/pD.bin")),
             QStringLiteral("./modules/setting/pD.bin"));
    // The data folder is state kept for the whole process, which is why the default "." had to be
    // checked before this call.
    installlayout::setDataFolder(i.data);
    QCOMPARE(installlayout::shippedFile(QStringLiteral("modules/setting/pD.bin")),
             i.data + QStringLiteral("/modules/setting/pD.bin"));
    // Puts the default back, so later cases in this process don't resolve shipped files below the
    // prefix used here.
    installlayout::setDataFolder(QStringLiteral("."));
}

void tst_UserFolder::seedsOnlyUserFilesOnce()
{
    const QString data = temp.filePath(QStringLiteral("data"));
    const QString user = temp.filePath(QStringLiteral("user"));
    // Eight shipped files, written read-only as an install may hold them. Four are to be copied,
    // p1.bin is already the user's, and pD.bin, the language file and the icon must stay behind.
    for (const char *file : {"modules/setting/apConfig.bin", "modules/setting/name.bin", "modules/setting/p1.bin",
                             "modules/setting/pD.bin", "modules/gun/gunData.bin", "modules/macro/m1.bin",
                             "modules/i18n/lang_025044.ini", "modules/img/trayIcon.ico"})
        write(data + QLatin1Char('/') + QLatin1String(file), QByteArray("shipped ") + file, true);
    // Has to be there before seed() runs: a file the user already has must keep its content and be
    // absent from the returned list.
    write(user + QStringLiteral("/modules/setting/p1.bin"), "the user's own");

    // List comparison depends on order. The expected names run alphabetically by path (gun, macro,
    // setting), not in the order in which they were written above.
    QCOMPARE(userfolder::seed(data, user),
             (QStringList{"modules/gun/gunData.bin", "modules/macro/m1.bin", "modules/setting/apConfig.bin",
                          "modules/setting/name.bin"}));
    QCOMPARE(read(user + QStringLiteral("/modules/setting/p1.bin")), QByteArray("the user's own"));
    QCOMPARE(read(user + QStringLiteral("/modules/setting/name.bin")), QByteArray("shipped modules/setting/name.bin"));
    for (const char *shippedOnly : {"modules/setting/pD.bin", "modules/i18n/lang_025044.ini", "modules/img/trayIcon.ico"})
        QVERIFY2(!QFile::exists(user + QLatin1Char('/') + QLatin1String(shippedOnly)), shippedOnly);
    // Read-only shipped files become the user's writable files.
    QVERIFY(QFile::permissions(user + QStringLiteral("/modules/setting/name.bin")) & QFile::WriteOwner);
    // The user has no macro folder beforehand, so seed() must also create the folders its copies
    // go into.
    QVERIFY(QFileInfo(user + QStringLiteral("/modules/macro")).isDir());

    // A second start copies nothing.
    write(user + QStringLiteral("/modules/setting/name.bin"), "changed");
    // The changed content makes an overwrite visible: the second call must return an empty list
    // and also leave "changed" in place. Either check alone could miss a copy.
    QCOMPARE(userfolder::seed(data, user), QStringList());
    QCOMPARE(read(user + QStringLiteral("/modules/setting/name.bin")), QByteArray("changed"));
}

void tst_UserFolder::unreadableShippedFiles()
{
    const QString data = temp.filePath(QStringLiteral("partial"));
    // Builds a tree with every required file but the one ending in pD.bin. The required names are
    // relative to the data folder, while the result checked below holds full paths.
    for (const QString &file : userfolder::requiredShippedFiles())
        if (!file.endsWith(QLatin1String("pD.bin")))
            write(data + QLatin1Char('/') + file, "x");
    QCOMPARE(userfolder::unreadableShippedFiles(data), QStringList{data + QStringLiteral("/modules/setting/pD.bin")});
}

// The rows fix the order of precedence. On a first start the locale wins over the stored language;
// later a stored language wins, and the locale is asked only if none is stored. The Chinese
// locales, zh_TW and zh_HK included, all give ChineseSimplified, and the others give English.
void tst_UserFolder::firstLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("firstStart");
    QTest::addColumn<QByteArray>("stored");  // empty: no language in the file
    QTest::addColumn<QString>("language");
    QTest::newRow("zh_CN, first start") << "zh_CN" << true << QByteArray("English") << "ChineseSimplified";
    QTest::newRow("zh_TW, first start") << "zh_TW" << true << QByteArray("English") << "ChineseSimplified";
    QTest::newRow("zh_HK, no language yet") << "zh_HK" << false << QByteArray() << "ChineseSimplified";
    QTest::newRow("en_US, first start") << "en_US" << true << QByteArray("ChineseSimplified") << "English";
    QTest::newRow("de_DE, no language yet") << "de_DE" << false << QByteArray() << "English";
    QTest::newRow("zh_CN, the user chose English") << "zh_CN" << false << QByteArray("English") << "English";
    QTest::newRow("en_GB, the user chose Chinese") << "en_GB" << false << QByteArray("ChineseSimplified")
                                                   << "ChineseSimplified";
}

void tst_UserFolder::firstLanguage()
{
    QFETCH(QString, locale);
    QFETCH(bool, firstStart);
    QFETCH(QByteArray, stored);
    QFETCH(QString, language);
    // The row's name is part of the file name, so no row reads settings left by another.
    const QString file = temp.filePath(QStringLiteral("apConfig-%1.bin").arg(QTest::currentDataTag()));
    // With "English" stored the file reads [common], language=English, name1=Title. With nothing
    // stored the language line is left out altogether, which is different from an empty value.
    write(file, "[common]\n" + (stored.isEmpty() ? QByteArray() : "language=" + stored + "\n") + "name1=Title\n");
    QCOMPARE(userfolder::chooseFirstLanguage(file, QLocale(locale), firstStart), language);
    // Reads the file again after the call: the choice must be saved as well as returned, and the
    // unrelated name1 must survive the rewrite.
    QSettings settings(file, QSettings::IniFormat);
    QCOMPARE(settings.value("common/language").toString(), language);
    QCOMPARE(settings.value("common/name1").toString(), QStringLiteral("Title"));
}

void tst_UserFolder::autostartExecQuoting_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("exec");
    QTest::newRow("plain") << "/usr/bin/qx4-configurator" << QByteArray("Exec=\"/usr/bin/qx4-configurator\" --hidden\n");
    QTest::newRow("space") << "/opt/my apps/qx4" << QByteArray("Exec=\"/opt/my apps/qx4\" --hidden\n");
    // Two layers of escaping add up here. A quote, backtick or dollar sign gets a backslash, which
    // is then doubled, giving two in the file. A backslash becomes two and then four. The percent
    // sign is doubled instead. The C++ literal doubles each backslash once more, so eight in the
    // source are four in the file.
    QTest::newRow("reserved") << "/a\"b`c$d\\e%f" << QByteArray("Exec=\"/a\\\\\"b\\\\`c\\\\$d\\\\\\\\e%%f\" --hidden\n");
}

void tst_UserFolder::autostartExecQuoting()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, exec);
    const QByteArray text = autostart::entryText(program);
    QVERIFY(text.startsWith("[Desktop Entry]\nType=Application\n"));
    // The leading line break makes sure Exec starts a line of its own rather than matching inside
    // another entry. On failure the whole text is printed.
    QVERIFY2(text.contains("\n" + exec), text.constData());
    QVERIFY(text.contains("\nIcon=" QX4_APP_ID "\n"));
    QCOMPARE(autostart::entryPath(), temp.filePath(QStringLiteral("config/autostart/" QX4_APP_ID ".desktop")));
    // Switching on must write exactly the text that entryText() gives. Switching off at the end
    // also leaves the next row to start without an entry.
    QVERIFY(autostart::setEnabled(true, program));
    QVERIFY(autostart::isEnabled());
    QCOMPARE(read(autostart::entryPath()), text);
    QVERIFY(autostart::setEnabled(false, program));
    QVERIFY(!autostart::isEnabled());
}

// Needs no display, as it runs on a QCoreApplication. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_UserFolder)
#include "tst_userfolder.moc"
