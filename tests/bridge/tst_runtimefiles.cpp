// The runtime files the configurator ships: they parse, carry the keys the
// program reads, and the language file supplies every text list in full.

#include "BridgeFixture.h"
#include "NotificationText.h"

#include <QSettings>
#include <QTest>

// The tests check the files directly through QSettings and also through the view that reads them.
// The paths are relative to the working folder, so each test creates its Workspace before it opens
// a file or a view.
class tst_RuntimeFiles : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before each test function and each data row. The prefixes are shared state
    // outside the class and loading group 6 replaces them, so without the reset a later test could
    // start with the Chinese ones.
    void init() { setDpiSwitchText(QStringList(8, QStringLiteral("DPI Switch to"))); }
    void globalSettings();
    void chineseTitleSurvivesRewrite();
    void factoryProfile();
    void shippedProfileMatchesFactory();
    void nameList();
    void fireModesAndMacroFolder();
    void languageGroups_data();
    void languageGroups();
    void otherGroupReplacesBalloonPrefixes();
    void languageCodeStaysInLanguageFolder_data();
    void languageCodeStaysInLanguageFolder();
};

void tst_RuntimeFiles::globalSettings()
{
    Workspace ws;
    QSettings s(QStringLiteral("./modules/setting/apConfig.bin"), QSettings::IniFormat);
    QCOMPARE(s.status(), QSettings::NoError);
    QVERIFY(s.contains("common/language"));
    QCOMPARE(s.value("common/name1").toString(), QStringLiteral("QX4 Mouse Configurator"));
    QCOMPARE(s.value("common/name0").toString(), QStringLiteral("QX4 鼠标配置程序"));
    QCOMPARE(s.value("common/product_name").toStringList(), (QStringList{"QX4", "QX4 Pro"}));
    // A missing key reads as an empty text of size 0, so the length check also proves that the key
    // is there.
    for (const char *key : {"common/sCode0", "common/sCode1"})
        QCOMPARE(s.value(key).toString().size(), 6);
    QCOMPARE(s.value("Kz3/profileNo").toInt(), 0);
}

void tst_RuntimeFiles::chineseTitleSurvivesRewrite()
{
    Workspace ws;
    {
        myQQuickView view;
        view.ui_02H_SetCurrentProfile(3);
    }  // the bridge's object writes the whole file back
    QSettings s(QStringLiteral("./modules/setting/apConfig.bin"), QSettings::IniFormat);
    // The shipped file holds 0 here, so reading 3 proves that the file was rewritten. Without this
    // check the ones below would also pass on an untouched file.
    QCOMPARE(s.value("Kz3/profileNo").toInt(), 3);
    QCOMPARE(s.value("common/name0").toString(), QStringLiteral("QX4 鼠标配置程序"));
    QCOMPARE(s.value("common/product_name").toStringList(), (QStringList{"QX4", "QX4 Pro"}));
    QCOMPARE(s.value("common/language").toString(), QStringLiteral("English"));
}

void tst_RuntimeFiles::factoryProfile()
{
    Workspace ws;
    QSettings s(QStringLiteral("./modules/setting/pD.bin"), QSettings::IniFormat);
    QCOMPARE(s.status(), QSettings::NoError);
    // The button defaults of the button list.
    const QStringList defaults = {"1 0 240 0", "1 0 241 0", "1 0 242 0", "1 0 244 0", "1 0 243 0",
                                  "7 0 1 0",   "7 0 2 0",   "0 0 0 0",   "0 0 0 0",   "0 0 0 0",
                                  "0 0 0 0",   "0 0 0 0",   "0 0 0 0",   "0 0 0 0",   "4 0 1 0",
                                  "4 0 2 0"};
    // QSettings splits the comma-separated value into a list, which is joined with spaces for the
    // comparison: 1, 0, 240, 0 becomes "1 0 240 0". A missing key gives an empty text and fails
    // even where the default is four zeros.
    for (int n = 0; n < 16; ++n)
        QCOMPARE(s.value(QStringLiteral("keydefine_Kz3/%1").arg(n)).toStringList().join(' '), defaults[n]);
    const QStringList dpi = s.value("sensor/dpi_Kz3").toStringList();
    QCOMPARE(dpi.size(), 8);
    // Text that is no number converts to 0 and fails the lower bound. A value such as 825 lies in
    // the range but leaves 25 when divided by 50.
    for (const QString &d : dpi)
        QVERIFY2(d.toInt() >= 200 && d.toInt() <= 16000 && d.toInt() % 50 == 0, qPrintable(d));
    QCOMPARE(s.value("sensor/dpi_Select").toStringList().size(), 8);
    QCOMPARE(s.value("color_Kz3/type1").toStringList().size(), 24);
    QCOMPARE(s.value("color_Kz3/ledEffect").toStringList().size(), 3);
    QVERIFY(QList<int>({1, 2, 4, 8}).contains(s.value("sensor/reportRate_Kz3").toInt()));
    QVERIFY(s.value("sensor/cursorSpeed_Kz3").toUInt() <= 10);
    QVERIFY(s.value("sensor/doubleClickSpeed_Kz3").toUInt() <= 10);
    // A missing key converts to 0, so the lower bound of 1 also requires the key to exist.
    QVERIFY(s.value("sensor/verticalScrollLines_Kz3").toUInt() >= 1);
    QCOMPARE(s.value("XYSensitive/0").toInt(), 4);
    QCOMPARE(s.value("XYSensitive/1").toInt(), 4);
}

void tst_RuntimeFiles::shippedProfileMatchesFactory()
{
    Workspace ws;
    QCOMPARE(Workspace::read("./modules/setting/p1.bin"), Workspace::read("./modules/setting/pD.bin"));
}

void tst_RuntimeFiles::nameList()
{
    Workspace ws;
    myQQuickView view;
    // The digit that ends an entry is the profile's number, so "Standard0" is the profile Standard
    // with number 0. The second entry is a placeholder that names no profile.
    QCOMPARE(view.getNameList(2), (QVariantList{"Standard0", "loadermorvik"}));
    QCOMPARE(view.getNameList(0), QVariantList());
}

void tst_RuntimeFiles::fireModesAndMacroFolder()
{
    Workspace ws;
    QVERIFY(QFile::exists("./modules/gun/gunData.bin"));
    QVERIFY(QFileInfo("./modules/macro").isDir());
    QVERIFY(QFileInfo("./modules/i18n/lang_025044.ini").isFile());
}

void tst_RuntimeFiles::languageGroups_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("length");  // the English list's length
    QTest::addColumn<QString>("first");
    QTest::newRow("main") << 0 << 35 << "轴向灵敏度";
    QTest::newRow("keyMatrix") << 1 << 10 << "宏: ";
    QTest::newRow("keyMenu") << 2 << 45 << "左键";
    QTest::newRow("macroEditor") << 3 << 20 << "宏管理";
    QTest::newRow("gunControl") << 4 << 15 << "枪械管理";
    QTest::newRow("macroKey") << 5 << 10 << "宏按键";
    QTest::newRow("other") << 6 << 8 << "DPI切换至";
}

void tst_RuntimeFiles::languageGroups()
{
    QFETCH(int, type);
    QFETCH(int, length);
    QFETCH(QString, first);
    Workspace ws;
    myQQuickView view;
    const QStringList texts = view.getGlobalStrings(type, "lang_025044");
    // The size is compared first because a failed QCOMPARE leaves the function, so first() is not
    // reached on an empty list.
    QCOMPARE(texts.size(), length);
    QCOMPARE(texts.first(), first);
    // Texts that the English list has non-empty are translated.
    QVERIFY(!texts.first().isEmpty());
}

void tst_RuntimeFiles::otherGroupReplacesBalloonPrefixes()
{
    Workspace ws;
    myQQuickView view;
    QCOMPARE(dpiSwitchPrefix(3), QStringLiteral("DPI Switch to"));
    // Loading a group other than 6 has to leave the prefixes as init() set them.
    view.getGlobalStrings(5, "lang_025044");
    QCOMPARE(dpiSwitchPrefix(3), QStringLiteral("DPI Switch to"));
    view.getGlobalStrings(6, "lang_025044");
    // Ten values are asked for while eight prefixes are stored, so numbers without an entry of
    // their own must give the translated text too.
    for (int k = 0; k <= 9; ++k)
        QCOMPARE(dpiSwitchPrefix(k), QStringLiteral("DPI切换至"));
    QCOMPARE(dpiSwitchText.size(), 8);

    // Multi-line texts keep their line break.
    QVERIFY(view.getGlobalStrings(5, "lang_025044").at(2).contains('\n'));
    QVERIFY(view.getGlobalStrings(0, "lang_025044").at(8).contains('\n'));
}

void tst_RuntimeFiles::languageCodeStaysInLanguageFolder_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("type");
    QTest::newRow("parent folder") << "../setting/apConfig" << 0;
    QTest::newRow("absolute") << "/etc/passwd" << 0;
    QTest::newRow("missing file") << "lang_999999" << 0;
    // The language file named here exists, so the empty result is due to the type alone: the
    // groups run from 0 to 6.
    QTest::newRow("type 7") << "lang_025044" << 7;
}

void tst_RuntimeFiles::languageCodeStaysInLanguageFolder()
{
    QFETCH(QString, code);
    QFETCH(int, type);
    Workspace ws;
    // The planted file is shaped like a language group with one text. If the "parent folder" code
    // were followed out of the language folder, it would lead to this file and "leak" could show
    // up in the result.
    Workspace::write("./modules/setting/apConfig.bin", "[main]\ntotal=1\n0=leak\n");
    myQQuickView view;
    QCOMPARE(view.getGlobalStrings(type, code), QStringList());
}

QTEST_MAIN(tst_RuntimeFiles)
#include "tst_runtimefiles.moc"
