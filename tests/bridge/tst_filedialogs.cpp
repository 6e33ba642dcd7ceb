// The profile file dialogs: the desktop portal's file chooser on a private
// session bus with a stand-in portal, and the widget dialog that stands in
// where no portal runs, which must stay readable under the main window's
// transparent style.

#include "PortalFileChooser.h"
#include "ProfileFileDialogs.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileDialog>
#include <QImage>
#include <QAbstractItemView>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// A stand-in portal: records each request and answers it on its request
// object with the prepared response code and results.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
public:
    explicit FakePortal(const QDBusConnection &connection) : bus(connection) {}

    // The portal's response code: 0 for success, 1 for cancelled by the user, 2 for ended in some
    // other way.
    uint response = 0;
    QVariantMap results;
    QStringList methods;
    QString title;
    QString parentWindow;
    QVariantMap options;

public slots:
    // Exported as a D-Bus method of the interface named in the class info. QtDBus fills in the
    // trailing message itself, so it is not part of the method's signature; it tells who called.
    QDBusObjectPath OpenFile(const QString &parent, const QString &caption, const QVariantMap &opts,
                             const QDBusMessage &message)
    {
        return answer(QStringLiteral("OpenFile"), parent, caption, opts, message);
    }
    QDBusObjectPath SaveFile(const QString &parent, const QString &caption, const QVariantMap &opts,
                             const QDBusMessage &message)
    {
        return answer(QStringLiteral("SaveFile"), parent, caption, opts, message);
    }

private:
    QDBusObjectPath answer(const QString &method, const QString &parent, const QString &caption,
                           const QVariantMap &opts, const QDBusMessage &message)
    {
        methods << method;
        parentWindow = parent;
        title = caption;
        options = opts;
        // Builds the request path as the portal specification lays it down, from the caller's
        // unique name and its token: ":1.42" becomes "1_42". The client can work out the same
        // path, so it has to match exactly.
        QString sender = message.service().mid(1);
        sender.replace('.', '_');
        const QString handle = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                   .arg(sender, opts.value("handle_token").toString());
        // The answer comes later, as the real portal's does after the user chose.
        QTimer::singleShot(20, this, [this, handle] {
            // The result travels as a signal on the request object. The timer runs in the same
            // thread as the client, so choose() can only finish if it keeps an event loop turning.
            QDBusMessage signal =
                QDBusMessage::createSignal(handle, "org.freedesktop.portal.Request", "Response");
            signal << response << results;
            bus.send(signal);
        });
        // Returned at once, before the answer is sent.
        return QDBusObjectPath(handle);
    }
    // A copy of the connection object refers to the same connection, so the signal comes from the
    // name that took the call.
    QDBusConnection bus;
};

// "name:kind:pattern;..." of the portal's a(sa(us)) filter list.
QString filterText(const QVariant &value)
{
    // Reads the argument in the order of its type, each begin matched by its end, since the reader
    // only moves forward. Each pattern yields one entry that repeats its filter's name; a filter
    // without patterns yields none.
    const QDBusArgument argument = value.value<QDBusArgument>();
    QStringList filters;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString name;
        argument.beginStructure();
        argument >> name;
        argument.beginArray();
        while (!argument.atEnd()) {
            uint kind = 0;
            QString pattern;
            argument.beginStructure();
            argument >> kind >> pattern;
            argument.endStructure();
            filters << QStringLiteral("%1:%2:%3").arg(name).arg(kind).arg(pattern);
        }
        argument.endArray();
        argument.endStructure();
    }
    argument.endArray();
    return filters.join(';');
}

// The share of pixels a grab left fully transparent.
double transparentShare(const QImage &image)
{
    // Counts only pixels with alpha 0, so a half-transparent one counts as painted. The image must
    // not be empty, or the division below is 0 by 0.
    qint64 clear = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            clear += qAlpha(image.pixel(x, y)) == 0;
    return double(clear) / double(image.width() * image.height());
}

}  // namespace

class tst_FileDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void portal_data();
    void portal();
    void noPortalMeansUnavailable();
    void qtDialogIsReadable_data();
    void qtDialogIsReadable();

private:
    // The private session bus. It is started once before the first test and serves every
    // connection made through its address.
    QProcess daemon;
    QString address;
};

void tst_FileDialogs::initTestCase()
{
    // --nofork keeps the daemon a child of this process, so that it can be ended later, and
    // --print-address=1 makes it write its address to standard output, where it is read below.
    daemon.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"});
    // A skip in initTestCase() skips the whole class, including the widget dialog's test, which
    // does not use the bus.
    if (!daemon.waitForStarted(5000))
        QSKIP("dbus-daemon is not installed");
    QVERIFY(daemon.waitForReadyRead(5000));
    address = QString::fromUtf8(daemon.readLine()).trimmed();
    QVERIFY(!address.isEmpty());
}

void tst_FileDialogs::cleanupTestCase()
{
    daemon.terminate();
    // Lets the daemon exit by itself; a QProcess destroyed while its program runs kills it.
    daemon.waitForFinished(3000);
}

void tst_FileDialogs::portal_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<uint>("response");
    QTest::addColumn<QStringList>("uris");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("fileName");
    const int chosen = int(PortalFileChooser::Outcome::Chosen);
    const int cancelled = int(PortalFileChooser::Outcome::Cancelled);
    const int unavailable = int(PortalFileChooser::Outcome::Unavailable);
    // The portal answers with URIs, and the chooser has to return a local path: %20 becomes a
    // space.
    QTest::newRow("open, chosen") << false << 0u << QStringList{"file:///tmp/my%20mouse.pf"} << chosen
                                  << "/tmp/my mouse.pf";
    QTest::newRow("save, chosen") << true << 0u << QStringList{"file:///home/u/p.pf"} << chosen << "/home/u/p.pf";
    QTest::newRow("cancelled") << false << 1u << QStringList() << cancelled << "";
    // Only a cancel by the user counts as an answer without a file. Code 2 is reported as
    // unavailable, which lets the caller turn to the widget dialog.
    QTest::newRow("portal failed: the widget dialog instead") << true << 2u << QStringList() << unavailable << "";
}

void tst_FileDialogs::portal()
{
    QFETCH(bool, save);
    QFETCH(uint, response);
    QFETCH(QStringList, uris);
    QFETCH(int, outcome);
    QFETCH(QString, fileName);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    // Two connections give portal and client their own bus names, as two programs would have. The
    // row's tag makes the connection names unique, since connecting again under a name in use
    // returns the old connection.
    QDBusConnection portalBus = QDBusConnection::connectToBus(address, "portal " + tag);
    QDBusConnection clientBus = QDBusConnection::connectToBus(address, "client " + tag);
    QVERIFY(portalBus.isConnected() && clientBus.isConnected());
    FakePortal fake(portalBus);
    fake.response = response;
    if (!uris.isEmpty())
        fake.results.insert("uris", uris);
    // The object is registered before the service name, so that whoever sees the name finds the
    // object already there.
    QVERIFY(portalBus.registerObject(PortalFileChooser::path, &fake, QDBusConnection::ExportAllSlots));
    QVERIFY(portalBus.registerService(PortalFileChooser::service));

    PortalFileChooser chooser(clientBus);
    QVERIFY(chooser.available());
    PortalFileChooser::Request request;
    request.save = save;
    request.title = save ? "Save File" : "Open File";
    request.filterName = "Profile";
    request.filterPattern = "*.pf";
    request.folder = "/home/u/Desktop";
    // Returns only after the Response signal has come. No parent window is passed, so the portal
    // must get an empty text for it.
    const PortalFileChooser::Result result = chooser.choose(request, nullptr);

    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(result.fileName, fileName);
    QCOMPARE(fake.methods, QStringList{save ? "SaveFile" : "OpenFile"});
    QCOMPARE(fake.title, request.title);
    QCOMPARE(fake.parentWindow, QString());
    QCOMPARE(filterText(fake.options.value("filters")), QString("Profile:0:*.pf"));
    // The folder travels as bytes with a closing zero: 15 characters and the zero make 16.
    QCOMPARE(fake.options.value("current_folder").toByteArray(), QByteArray("/home/u/Desktop", 16));
    QCOMPARE(fake.options.value("modal").toBool(), true);

    // Frees the service name, which the next row registers from a new connection.
    portalBus.unregisterService(PortalFileChooser::service);
    portalBus.unregisterObject(PortalFileChooser::path);
    QDBusConnection::disconnectFromBus("portal " + tag);
    QDBusConnection::disconnectFromBus("client " + tag);
}

void tst_FileDialogs::noPortalMeansUnavailable()
{
    QDBusConnection clientBus = QDBusConnection::connectToBus(address, "client without portal");
    QVERIFY(clientBus.isConnected());
    PortalFileChooser chooser(clientBus);
    QVERIFY(!chooser.available());
    // Even when asked directly, the chooser must report this and not wait for an answer that
    // cannot come.
    QCOMPARE(int(chooser.choose({}, nullptr).outcome), int(PortalFileChooser::Outcome::Unavailable));
    // No session bus at all.
    QVERIFY(!PortalFileChooser(QDBusConnection::connectToBus(QString("unix:path=/nonexistent"), "none")).available());
    QDBusConnection::disconnectFromBus("client without portal");
}

void tst_FileDialogs::qtDialogIsReadable_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("load") << false;
    QTest::newRow("save") << true;
}

void tst_FileDialogs::qtDialogIsReadable()
{
    QFETCH(bool, save);
    // A home with a desktop folder, where the dialog starts.
    QTemporaryDir home;
    QVERIFY(QDir().mkpath(home.path() + "/Desktop"));
    // The desktop folder is looked up through these two variables. The new home has no
    // user-dirs.dirs file, so the lookup ends at its Desktop folder.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    // The main window's style, which every widget parented to it inherits.
    QWidget window;
    window.setStyleSheet("background:transparent;");
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // What the style does to a dialog parented to the window: nothing painted.
    QFileDialog inherited(&window, "Open File", QDir::tempPath(), "Profile(*.pf)");
    // Forces the dialog made of widgets, as only that one takes on the style sheet and can be
    // grabbed.
    inherited.setOption(QFileDialog::DontUseNativeDialog);
    inherited.show();
    QVERIFY(QTest::qWaitForWindowExposed(&inherited));
    // The counter-check: the style really does spoil an ordinary dialog, so the zero share
    // demanded below means something.
    QVERIFY(transparentShare(inherited.grab().toImage()) > 0.5);
    inherited.hide();

    const std::unique_ptr<QFileDialog> dialog = ProfileFileDialogs::qtDialog(&window, save);
    QCOMPARE(dialog->windowTitle(), QString(save ? "Save File" : "Open File"));
    QCOMPARE(dialog->nameFilters(), QStringList{"Profile(*.pf)"});
    QCOMPARE(dialog->acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    QCOMPARE(dialog->directory().absolutePath(), QDir(home.path() + "/Desktop").absolutePath());
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    // Read before show(), so qtDialog() must already have created the native window and tied it to
    // the main window.
    QCOMPARE(dialog->windowHandle()->transientParent(), window.windowHandle());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    // Every pixel painted, the window colour behind the widgets.
    const QImage image = dialog->grab().toImage();
    QCOMPARE(transparentShare(image), 0.0);
    // A point so close to the corner lies in the margin, where only the dialog's own background is
    // painted.
    QCOMPARE(image.pixelColor(2, 2), dialog->palette().color(QPalette::Window));
    // The folder list and the Cancel button show, on their own backgrounds.
    QAbstractItemView *files = nullptr;
    // The dialog holds a list and a tree for the same files, and only the visible one counts.
    for (const char *name : {"listView", "treeView"})
        if (auto *view = dialog->findChild<QAbstractItemView *>(name); view && view->isVisible())
            files = view;
    QVERIFY(files);
    // Grabbed on its own, because in the whole dialog's image the window colour behind it would
    // hide a transparent list.
    QCOMPARE(transparentShare(files->grab().toImage()), 0.0);
    QPushButton *cancel = nullptr;
    // The text may contain an & for the keyboard shortcut, which is removed before comparing.
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->text().remove('&') == "Cancel")
            cancel = button;
    QVERIFY(cancel && cancel->isVisible());
    QCOMPARE(transparentShare(cancel->grab().toImage()), 0.0);
    dialog->reject();
}

QTEST_MAIN(tst_FileDialogs)
#include "tst_filedialogs.moc"
