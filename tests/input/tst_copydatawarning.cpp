// Which copy-data messages show a warning, with which text, and how a flood
// of them is shown: one box at a time, no event loop of its own.

#include "CopyDataWarning.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using CopyDataWarning::Presenter;
using CopyDataWarning::Warning;

namespace {
QList<QMessageBox *> visibleBoxes()
{
    QList<QMessageBox *> boxes;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            boxes << box;
    return boxes;
}

Warning numbered(int n) { return {QStringLiteral("QX4"), QStringLiteral("warning %1").arg(n)}; }
}  // namespace

class TestCopyDataWarning : public QObject {
    Q_OBJECT

private slots:
    void warning_data();
    void warning();
    void floodShowsOneBoxWithoutNestedLoop();
    void closingShowsTheNextInOrder();
    void repeatedTextsAreNotQueued_data();
    void repeatedTextsAreNotQueued();
    void boxLooksLikeTheWarning();
};

void TestCopyDataWarning::warning_data()
{
    QTest::addColumn<quint64>("dwData");
    QTest::addColumn<QByteArray>("buffer");  // the bytes that came with the message
    QTest::addColumn<int>("cbData");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("text");

    const QByteArray hello("Mouse busy\0", 11);
    const QByteArray chinese = QStringLiteral(u"鼠标忙").toUtf8() + QByteArray(1, '\0');  // 9 bytes + NUL

    QTest::newRow("exact byte count") << quint64(9487) << hello << 10 << true << "Mouse busy";
    QTest::newRow("count includes the NUL") << quint64(9487) << hello << 11 << false << "";
    QTest::newRow("count one short") << quint64(9487) << hello << 9 << false << "";
    QTest::newRow("identifier 9486") << quint64(9486) << hello << 10 << false << "";
    QTest::newRow("identifier 9488") << quint64(9488) << hello << 10 << false << "";
    QTest::newRow("identifier 0") << quint64(0) << hello << 10 << false << "";
    QTest::newRow("identifier 9487 in the high half") << (quint64(1) << 32 | 9487) << hello << 10 << false << "";
    QTest::newRow("multi-byte text, byte count") << quint64(9487) << chinese << 9 << true << QStringLiteral(u"鼠标忙");
    QTest::newRow("multi-byte text, character count") << quint64(9487) << chinese << 3 << false << "";
    QTest::newRow("text ends at the first NUL") << quint64(9487) << QByteArray("ab\0cd", 5) << 5 << false << "";
    QTest::newRow("no NUL after the text") << quint64(9487) << QByteArray("abcd") << 4 << true << "abcd";
    QTest::newRow("invalid UTF-8") << quint64(9487) << QByteArray("\xff\0", 2) << 1 << false << "";
    QTest::newRow("empty text") << quint64(9487) << QByteArray(1, '\0') << 0 << true << "";
}

void TestCopyDataWarning::warning()
{
    QFETCH(quint64, dwData);
    QFETCH(QByteArray, buffer);
    QFETCH(int, cbData);
    QFETCH(bool, shown);
    QFETCH(QString, text);
    const std::optional<QString> result =
        CopyDataWarning::textOf(CopyDataMessage{quintptr(dwData), quint32(cbData), buffer});
    QCOMPARE(result.has_value(), shown);
    if (shown)
        QCOMPARE(*result, text);
}

// Thousands of frames in a row once opened a box inside the previous box's
// event loop until the stack ran out. Posting must return at once.
void TestCopyDataWarning::floodShowsOneBoxWithoutNestedLoop()
{
    Presenter presenter;
    bool eventLoopRan = false;
    // Both timers belong to the presenter, so neither outlives this test.
    QTimer::singleShot(0, &presenter, [&] { eventLoopRan = true; });
    // Should a post ever run an event loop, this ends it instead of hanging.
    QTimer::singleShot(2000, &presenter, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    constexpr int flood = 5000;
    for (int i = 0; i < flood; ++i)
        presenter.post(numbered(i));
    QVERIFY2(!eventLoopRan, "a post ran an event loop");

    QVERIFY(presenter.box());
    QCOMPARE(presenter.box()->text(), QStringLiteral("warning 0"));
    QCOMPARE(visibleBoxes().size(), 1);
    QList<Warning> newest;
    for (int i = flood - Presenter::maxWaiting; i < flood; ++i)
        newest << numbered(i);
    QCOMPARE(presenter.waiting(), newest);
}

void TestCopyDataWarning::closingShowsTheNextInOrder()
{
    Presenter presenter;
    for (int i = 1; i <= 3; ++i)
        presenter.post(numbered(i));
    QStringList shown;
    while (QMessageBox *box = presenter.box()) {
        QCOMPARE(visibleBoxes().size(), 1);
        shown << box->text();
        box->button(QMessageBox::Ok)->click();
        // The next one follows from the event loop.
        QTRY_VERIFY(presenter.box() || presenter.waiting().isEmpty());
        if (shown.size() > 3)
            break;
    }
    QCOMPARE(shown, (QStringList{"warning 1", "warning 2", "warning 3"}));
    QVERIFY(presenter.waiting().isEmpty());
    QVERIFY(visibleBoxes().isEmpty());

    // A warning after the queue ran dry opens the box again.
    presenter.post(numbered(4));
    QVERIFY(presenter.box());
    QCOMPARE(presenter.box()->text(), QStringLiteral("warning 4"));
    presenter.box()->reject();  // Escape or the close button
    QTRY_VERIFY(!presenter.box());
}

void TestCopyDataWarning::repeatedTextsAreNotQueued_data()
{
    QTest::addColumn<QList<int>>("posted");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QList<int>>("waiting");
    QTest::newRow("the shown text again") << QList<int>{1, 1, 1} << 1 << QList<int>{};
    QTest::newRow("a waiting text again") << QList<int>{1, 2, 3, 2, 3} << 1 << QList<int>{2, 3};
    QTest::newRow("the shown text after others") << QList<int>{1, 2, 1} << 1 << QList<int>{2};
}

void TestCopyDataWarning::repeatedTextsAreNotQueued()
{
    QFETCH(QList<int>, posted);
    QFETCH(int, shown);
    QFETCH(QList<int>, waiting);
    Presenter presenter;
    for (int n : posted)
        presenter.post(numbered(n));
    QCOMPARE(presenter.box()->text(), numbered(shown).text);
    QList<Warning> expected;
    for (int n : waiting)
        expected << numbered(n);
    QCOMPARE(presenter.waiting(), expected);
}

void TestCopyDataWarning::boxLooksLikeTheWarning()
{
    Presenter presenter;
    presenter.post({QStringLiteral("QX4 caption"), QStringLiteral(u"鼠标忙")});
    QMessageBox *box = presenter.box();
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QStringLiteral("QX4 caption"));
    QCOMPARE(box->text(), QStringLiteral(u"鼠标忙"));
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box->parentWidget(), nullptr);  // shows while the main window is hidden
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
}

QTEST_MAIN(TestCopyDataWarning)
#include "tst_copydatawarning.moc"
