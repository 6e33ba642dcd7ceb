// qx4ctl end to end: the program itself, run as a child process, against the
// real main window and scene on the in-process virtual mouse, through the
// control channel the configurator opens. Each row starts a fresh window and
// checks what qx4ctl printed and returned, every command block the mouse
// received, what the mouse holds, what the files hold and what the window shows.

#include "ControlServer.h"
#include "LocalFrames.h"
#include "Widget.h"
#include "support/WindowFixture.h"

#include <QLocalSocket>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>
#include <QProcess>
#include <QQuickItem>
#include <QSettings>
#include <QTest>

namespace {

// An exit of -1 marks a run that did not start or did not finish in time. No row expects that
// code, so such a run fails the test.
struct Run {
    int exit = -1;
    QString out;
    QString err;
};

// Block 1 as the mouse holds it after a start on the factory profile: every
// byte zero except the DPI stage bytes 82 to 100, which the caller gives.
QByteArray dpiBytes(const std::array<uint8_t, 128> &block)
{
    // The count 19 covers the bytes 82 to 100 with both ends included. QByteArray takes char data,
    // hence the cast, and toHex(' ') yields text such as "80 80 08" that can be compared directly
    // with the table.
    return QByteArray(reinterpret_cast<const char *>(block.data()) + 82, 19).toHex(' ');
}

// A running configurator with two profiles and a control server. The constructor writes the files
// first, then starts the window, then creates the server on the window's view. The server is a
// member of this struct, so it is destroyed before the base that provides the window.
struct Configurator : support::WindowFixture {
    Configurator()
    {
        QSettings settings(QStringLiteral("./modules/setting/apConfig.bin"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("common/language"), QStringLiteral("English"));
        QSettings names(QStringLiteral("./modules/setting/name.bin"), QSettings::IniFormat);
        // The last digit is the stored number: Standard is 0 and Game is 1. The files count from
        // one, so p1.bin belongs to number 0 and p2.bin to number 1. Users also count from one and
        // type 2 for Game.
        names.setValue(QStringLiteral("profile/profileName"), QStringList{"Standard0", "Game1"});
        settings.sync();
        names.sync();
        // The second profile differs from the factory one in its DPI stages and rate.
        QFile::copy(QStringLiteral("./modules/setting/pD.bin"), QStringLiteral("./modules/setting/p2.bin"));
        // QFile::copy carries over the permissions of the source, which may be read-only. The
        // settings object below has to be able to write to the copy.
        QFile::setPermissions(QStringLiteral("./modules/setting/p2.bin"), QFile::ReadOwner | QFile::WriteOwner);
        QSettings game(QStringLiteral("./modules/setting/p2.bin"), QSettings::IniFormat);
        game.setValue(QStringLiteral("sensor/dpi_Kz3"), QStringList{"1000", "2000", "3000", "4000", "5000", "6000",
                                                                     "7000", "12800"});
        // The stored value is the report interval, not the rate: 2 is 500 Hz, while the factory
        // profile's 1 is 1000 Hz.
        game.setValue(QStringLiteral("sensor/reportRate_Kz3"), 2);
        // The changes have to be on disk before start() brings up the window that works with these
        // files.
        game.sync();

        runtime = workspace.root.path() + QStringLiteral("/run");
        QDir().mkpath(runtime);
        // The folder is open to its owner only, as is usual for a runtime folder. The server gets
        // this path below, and ctl() hands the same path to the child process, which is how the
        // two meet.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // This folder differs from the configurator's own working folder, so a relative path
        // resolved on the wrong side of the channel ends up in a different place and the test
        // notices.
        cwd = workspace.root.path() + QStringLiteral("/cwd");
        QDir().mkpath(cwd);

        start();
        // The server is created but does not listen yet; the test calls listen() once the window
        // has settled.
        server = std::make_unique<control::ControlServer>(window->view(), runtime);
    }

    // Aims at the middle of the item and posts a press and a release to the view. The events are
    // only queued, so the caller has to wait for their effect while the event loop runs.
    void click(QQuickItem *target)
    {
        const QPointF p = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QWidget *view = window->view();
        // postEvent takes ownership of the events, which is why they are created with new and not
        // deleted here. The list of held buttons is empty on release because the button is no
        // longer down at that moment.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(view, new QMouseEvent(type, p, view->mapToGlobal(p), Qt::LeftButton,
                                                              type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                               : Qt::NoButton,
                                                              Qt::NoModifier));
    }

    // qx4ctl with this configurator's runtime folder, in its own working folder;
    // the event loop runs meanwhile, as the configurator's would.
    Run ctl(const QStringList &args) const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Overriding the variable leads qx4ctl to this test's server instead of a configurator
        // that may be running in the user's session.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(cwd);
        process.start(QStringLiteral(QX4CTL_PROGRAM), args);
        // The server lives in this process, so a blocking wait for the child would keep it from
        // answering and both sides would hang. qWaitFor keeps the event loop turning for up to 60
        // seconds. On a timeout the empty Run is returned.
        if (!process.waitForStarted(5000)
            || !QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000))
            return {};
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Opcode and the first two bytes of every command block the mouse took.
    QStringList sent() const
    {
        // Byte 0 of each entry is skipped and the bytes 1 to 3 are printed, giving texts such as
        // "0c 01 80"; that is why an entry needs at least four bytes. Failed transfers and other
        // kinds of reports are left out.
        QStringList out;
        for (const ReportLogEntry &e : bus.log())
            if (e.kind == ReportKind::SetFeature && !e.failed && e.bytes.size() >= 4)
                out << QByteArray(reinterpret_cast<const char *>(e.bytes.data()) + 1, 3).toHex(' ');
        return out;
    }

    QString runtime;
    QString cwd;
    std::unique_ptr<control::ControlServer> server;
};

// Every setting of a profile, as closing the profile page after a change
// writes them: the button page, the XY, DPI and colour blocks, the lighting
// pair and the report rate.
const QStringList wholeProfile{"0d 01 80", "0c 01 80", "0c 01 80", "0c 01 80", "10 01 01", "11 0a 00", "03 01 02"};

}  // namespace

// Two of the tests talk to a server without a view over a raw socket; commands() runs the real
// program against a whole configurator.
class tst_Qx4ctl : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test and makes INI the format of QSettings objects that are
    // created without naming one.
    void initTestCase() { QSettings::setDefaultFormat(QSettings::IniFormat); }
    void commands_data();
    void commands();
    void channelRefusals_data();
    void channelRefusals();
    void foreignPeerIsRefused();
};

// A process of another user that reaches the socket (here it is opened to
// everyone, as a careless setup would) is dropped before its frame is read:
// a frame that would be answered, even as a usage error, gets no answer.
void tst_Qx4ctl::foreignPeerIsRefused()
{
    // The system's interpreter: one below root's home is out of the other user's reach.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    // Only root may switch a child process to another user, so without root the test is skipped
    // rather than failed.
    if (getuid() != 0 || python.isEmpty())
        QSKIP("needs root and python3 to run a client as another user");
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/shared");
    QDir().mkpath(folder);
    // QTemporaryDir creates its folder for the owner alone. The other user needs the right to pass
    // through the parent as well as access to the folder inside it; otherwise the connection would
    // fail before the server could see the peer.
    QVERIFY(chmod(QFile::encodeName(dir.path()).constData(), 0711) == 0);
    QVERIFY(chmod(QFile::encodeName(folder).constData(), 0777) == 0);
    // No view is given, which is enough here: the frame the client sends is no valid request, so
    // there is nothing to carry out.
    control::ControlServer server(nullptr, folder);
    QVERIFY(server.listen());
    // The socket file exists only after listen(). Connecting to it takes write permission on the
    // file, so its mode is changed as well as the folders'.
    QVERIFY(chmod(QFile::encodeName(server.serverName()).constData(), 0777) == 0);

    // The client sends a big-endian length of 6 and the word "status", which is not JSON and
    // normally earns a usage error. It reports the connection on a line of its own, so a failure
    // to connect cannot pass for a refusal by the server. An empty read means that the server
    // closed the connection.
    const char client[] =
        "import socket, struct, sys\n"
        "s = socket.socket(socket.AF_UNIX)\n"
        "s.connect(sys.argv[1])\n"
        "print('connected', flush=True)\n"
        "s.settimeout(5)\n"
        "try:\n"
        "    s.sendall(struct.pack('>I', 6) + b'status')\n"
        "    got = s.recv(100)\n"
        "except OSError:\n"  // a refusal may come before the frame is written
        "    got = b''\n"
        "print('answered' if got else 'refused', flush=True)\n";
    QProcess other;
    // This runs in the child between fork and exec. The group is changed first, because a process
    // that has given up root may no longer change it. _exit ends the child at once without running
    // the exit handlers inherited from the test.
    other.setChildProcessModifier([] {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
    });
    other.start(python, {QStringLiteral("-c"), QString::fromLatin1(client), server.serverName()});
    // The server answers from this process's event loop, so the wait has to keep that loop
    // running.
    QVERIFY(QTest::qWaitFor([&] { return other.state() == QProcess::NotRunning; }, 15000));
    const QByteArray said = other.readAllStandardOutput();
    QVERIFY2(said == "connected\nrefused\n", (said + other.readAllStandardError()).constData());

    // The same client as this user is answered, so the refusal above was the peer check's.
    QProcess own;
    // No modifier is set this time, so the client keeps the user of the test process. Everything
    // else is the same as above.
    own.start(python, {QStringLiteral("-c"), QString::fromLatin1(client), server.serverName()});
    QVERIFY(QTest::qWaitFor([&] { return own.state() == QProcess::NotRunning; }, 15000));
    QCOMPARE(own.readAllStandardOutput(), QByteArray("connected\nanswered\n"));
}

// What the channel does with frames no qx4ctl sends: a header announcing
// more than the limit drops the connection unanswered; a body that is no
// request is answered as a usage error. Neither reaches the scene.
void tst_Qx4ctl::channelRefusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("answer");  // empty: dropped without an answer
    QByteArray oversize(4, 0);
    // The header is the body length as four big-endian bytes, here one more than the limit. The 64
    // bytes that follow are far from a whole body, so the server has to decide on the header
    // alone.
    qToBigEndian<quint32>(control::maxBodySize + 1, oversize.data());
    QTest::newRow("oversize header") << oversize + QByteArray(64, '{') << QByteArray();
    // Exit code 2 is the usage error. The same reason is given for broken JSON, an unknown command
    // and a relative path, since the parser refuses each of them without saying why.
    const QByteArray garbled = R"({"data":{},"exit":2,"reason":"the request was not understood"})";
    QTest::newRow("not JSON") << localframes::encodeFrame("status") << garbled;
    QTest::newRow("unknown command") << localframes::encodeFrame(R"({"args":[],"command":"reboot"})") << garbled;
    QTest::newRow("relative import") << localframes::encodeFrame(R"({"args":["x.pf"],"command":"import"})") << garbled;
}

void tst_Qx4ctl::channelRefusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, answer);
    QTemporaryDir runtime;
    control::ControlServer server(nullptr, runtime.path());
    QVERIFY(server.listen());
    QLocalSocket socket;
    socket.connectToServer(server.serverName());
    QVERIFY(socket.waitForConnected(2000));
    socket.write(bytes);
    QByteArray got;
    // The server closes the connection after its answer or its refusal, and that ends the wait.
    // The answer may arrive in several pieces, so they are gathered on each pass.
    QVERIFY(QTest::qWaitFor([&] {
        got += socket.readAll();
        return socket.state() == QLocalSocket::UnconnectedState;
    }, 5000));
    // Bytes that arrived together with the disconnect may still be in the socket's buffer.
    got += socket.readAll();
    // The comparison includes the length header and leaves no room for extra bytes. A dropped
    // connection must have sent nothing at all.
    QCOMPARE(got, answer.isEmpty() ? QByteArray() : localframes::encodeFrame(answer));
}

// Each row names a setup, the arguments and what must hold afterwards on six sides: exit code,
// both output streams, blocks sent, mouse memory, files and scene. An empty list of blocks is an
// expectation too: the command must not have written to the mouse.
void tst_Qx4ctl::commands_data()
{
    QTest::addColumn<QString>("setup");      // "", "dialog open", "unplugged", "files", "bound"
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("out");        // {cwd}: qx4ctl's working folder
    QTest::addColumn<QString>("err");
    QTest::addColumn<QStringList>("sent");   // command blocks: opcode and two bytes
    QTest::addColumn<QString>("dpi");        // block 1 bytes 82 to 100 as the mouse holds them; empty: never written
    QTest::addColumn<QStringList>("files");  // file|key|value ({cwd} as above), or bindings=app:number ...
    QTest::addColumn<QStringList>("scene");  // objectName.property=value

    // The tail belongs to the rows with exit code 2, where the command line itself is wrong.
    // Refusals with code 1 end after the reason.
    const QString usageTail = QStringLiteral("\nTry 'qx4ctl --help'.\n");
    // These are the factory values of the first profile and its selection. Rows that must not
    // change any setting check against this list.
    const QStringList untouched{"./modules/setting/p1.bin|sensor/dpi_Kz3|400, 800, 1600, 3200, 4800, 6400, 8000, 16000",
                                "./modules/setting/p1.bin|sensor/reportRate_Kz3|1",
                                "./modules/setting/apConfig.bin|Kz3/profileNo|0"};

    // The single block sent is a query, and the mouse's stored settings stay as they were. The
    // model and the "active" mark appear only with a mouse connected, as the row without one
    // shows; the other lines are the same in both.
    QTest::newRow("status") << "" << QStringList{"status"} << 0
                            << "connected: yes\nmodel: QX4\nprofile: 1 Standard\ndpi stages:\n"
                               "  1: 400 dpi, on, active\n  2: 800 dpi, on\n  3: 1600 dpi, on\n  4: 3200 dpi, on\n"
                               "  5: 4800 dpi, on\n  6: 6400 dpi, off\n  7: 8000 dpi, off\n  8: 16000 dpi, off\n"
                               "report rate: 1000 Hz\nlighting: static, level 4, colour white\n"
                            << "" << QStringList{"8b 00 00"} << "" << untouched << QStringList{};
    // The printed number is the position in the list, counted from 1, so Game appears as 2
    // although its stored number is 1.
    QTest::newRow("profile list") << "" << QStringList{"profile", "list"} << 0 << "1 Standard (current)\n2 Game\n"
                                  << "" << QStringList{} << "" << untouched << QStringList{};
    QTest::newRow("profile list --json")
        << "" << QStringList{"--json", "profile", "list"} << 0
        << "{\n    \"profiles\": [\n        {\n            \"current\": true,\n            \"name\": \"Standard\",\n"
           "            \"number\": 1\n        },\n        {\n            \"current\": false,\n"
           "            \"name\": \"Game\",\n            \"number\": 2\n        }\n    ]\n}\n"
        << "" << QStringList{} << "" << untouched << QStringList{};

    // The rate panel writes every change of its value: picking the profile
    // changes it before closing the page writes the whole profile, and an
    // import writes it on the change and then with the rest.
    const QStringList switched{"./modules/setting/apConfig.bin|Kz3/profileNo|1",
                               "./modules/setting/p1.bin|sensor/reportRate_Kz3|1"};
    // Each stage is stored as its DPI divided by 50: 1000 gives 20, which is 14 in hex, and 2000
    // gives 28. The eight bytes appear twice. 12800 gives 256, which leaves 00 in the stage's byte
    // and sets the bit for stage 8 in the two leading bytes. The last byte, 1f, has one bit for
    // each of the five stages that are on.
    const QString gameDpi = QStringLiteral("80 80 14 28 3c 50 64 78 8c 00 14 28 3c 50 64 78 8c 00 1f");
    QTest::newRow("profile by name") << "" << QStringList{"profile", "Game"} << 0 << "profile: 2 Game\n" << ""
                                     << QStringList{"03 01 02"} + wholeProfile << gameDpi << switched
                                     << QStringList{"profileMain.profileNo=1", "reprotRateMain.reportValue=2",
                                                    "dpiSlider1.dpiValue=2000"};
    // The user's 2 is a position, so it selects the profile with profileNo 1, the same one as the
    // name Game in the row before.
    QTest::newRow("profile by number") << "" << QStringList{"profile", "2"} << 0 << "profile: 2 Game\n" << ""
                                       << QStringList{"03 01 02"} + wholeProfile << gameDpi << switched
                                       << QStringList{"profileMain.profileNo=1"};
    // Choosing the profile that is already current succeeds but sends no block to the mouse.
    QTest::newRow("profile already current") << "" << QStringList{"profile", "Standard"} << 0 << "profile: 1 Standard\n"
                                             << "" << QStringList{} << "" << untouched
                                             << QStringList{"profileMain.profileNo=0"};
    QTest::newRow("profile unknown") << "" << QStringList{"profile", "Nope"} << 1 << ""
                                     << "qx4ctl: no profile is named or numbered \"Nope\"\n" << QStringList{} << ""
                                     << untouched << QStringList{"profileMain.profileNo=0"};
    QTest::newRow("profile number past the list") << "" << QStringList{"profile", "3"} << 1 << ""
                                                  << "qx4ctl: no profile is named or numbered \"3\"\n"
                                                  << QStringList{} << "" << untouched << QStringList{};

    // 1600 divided by 50 is 32, or 20 in hex, which now stands in the places of both stage 2 and
    // stage 3. One block is enough, and the neighbouring slider has to keep its 400.
    QTest::newRow("dpi") << "" << QStringList{"dpi", "2", "1600"} << 0 << "DPI stage 2: 1600 dpi\n" << ""
                         << QStringList{"0c 01 80"} << "80 80 08 20 20 40 60 80 a0 40 08 20 20 40 60 80 a0 40 1f"
                         << QStringList{"./modules/setting/p1.bin|sensor/dpi_Kz3|400, 1600, 1600, 3200, 4800, 6400, 8000, 16000",
                                        "./modules/setting/p1.bin|sensor/dpi_Select|1, 1, 1, 1, 1, 0, 0, 0"}
                         << QStringList{"dpiSlider1.dpiValue=1600", "dpiSlider0.dpiValue=400"};
    // Stage 8 is switched off, yet its value can be set: the last byte stays 1f, so the command
    // does not turn the stage on. 12800 needs the extra bit as in the Game profile, so the stage's
    // own byte becomes 00.
    QTest::newRow("dpi hidden stage, high bit") << "" << QStringList{"dpi", "8", "12800"} << 0
                                                << "DPI stage 8: 12800 dpi\n" << "" << QStringList{"0c 01 80"}
                                                << "80 80 08 10 20 40 60 80 a0 00 08 10 20 40 60 80 a0 00 1f"
                                                << QStringList{"./modules/setting/p1.bin|sensor/dpi_Kz3|400, 800, 1600, 3200, 4800, 6400, 8000, 12800"}
                                                << QStringList{"dpiSlider7.dpiValue=12800"};
    // These rows differ only in name, arguments and reason, so they share the rest: exit code 1,
    // no output, no block sent and the files untouched. They use the "files" setup because the
    // import rows need its files.
    for (const auto &[name, args, reason] :
         {std::tuple{"dpi stage 0", QStringList{"dpi", "0", "800"}, "DPI stage 0 does not exist: the mouse has stages 1 to 8"},
          std::tuple{"dpi stage 9", QStringList{"dpi", "9", "800"}, "DPI stage 9 does not exist: the mouse has stages 1 to 8"},
          std::tuple{"dpi too low", QStringList{"dpi", "1", "150"}, "DPI 150 is outside 200 to 16000"},
          std::tuple{"dpi too high", QStringList{"dpi", "1", "16050"}, "DPI 16050 is outside 200 to 16000"},
          std::tuple{"dpi not a multiple of 50", QStringList{"dpi", "1", "825"}, "DPI 825 is not a multiple of 50"},
          std::tuple{"rate not offered", QStringList{"rate", "300"}, "the mouse does not offer 300 Hz: 125, 250, 500 or 1000"},
          std::tuple{"import missing", QStringList{"import", "missing.pf"}, "cannot read {cwd}/missing.pf"},
          std::tuple{"import not a profile", QStringList{"import", "notes.txt"}, "{cwd}/notes.txt is not a profile file"},
          std::tuple{"import too large", QStringList{"import", "large.pf"}, "{cwd}/large.pf is larger than 512 KiB"},
          std::tuple{"export into no folder", QStringList{"export", "/nonexistent/x.pf"}, "cannot write /nonexistent/x.pf"}})
        QTest::newRow(name) << "files" << args << 1 << "" << QStringLiteral("qx4ctl: %1\n").arg(QLatin1String(reason))
                            << QStringList{} << "" << untouched << QStringList{"dpiSlider0.dpiValue=400"};

    // A change of rate takes a single block whose third byte is the interval, 2 for 500 Hz. The
    // test also asks the mouse for its rate in this case.
    QTest::newRow("rate") << "" << QStringList{"rate", "500"} << 0 << "report rate: 500 Hz\n" << ""
                          << QStringList{"03 01 02"} << ""
                          << QStringList{"./modules/setting/p1.bin|sensor/reportRate_Kz3|2"}
                          << QStringList{"reprotRateMain.reportValue=2"};
    QTest::newRow("rate already set") << "" << QStringList{"rate", "1000"} << 0 << "report rate: 1000 Hz\n" << ""
                                      << QStringList{} << "" << untouched << QStringList{"reprotRateMain.reportValue=1"};

    // qx4ctl is given a relative name and prints the full path in its own working folder. The
    // second check reads a button setting, which shows that the file holds more than the sensor
    // values.
    QTest::newRow("export") << "" << QStringList{"export", "out.pf"} << 0
                            << "profile 1 Standard exported to {cwd}/out.pf\n" << "" << QStringList{} << ""
                            << QStringList{"{cwd}/out.pf|sensor/dpi_Kz3|400, 800, 1600, 3200, 4800, 6400, 8000, 16000",
                                           "{cwd}/out.pf|keydefine_Kz3/5|7, 0, 1, 0"}
                            << QStringList{};
    // Import changes the contents of the current profile but not the selection, so profileNo stays
    // 0. The values run from 500 / 50 = 0a up to 4000 / 50 = 50 in hex, below 256, so both leading
    // bytes are 00. Two stages are on, hence the last byte 03.
    QTest::newRow("import") << "files" << QStringList{"import", "game.pf"} << 0
                            << "{cwd}/game.pf imported into profile 1 Standard\n" << ""
                            << wholeProfile + QStringList{"03 01 02"}
                            << "00 00 0a 14 1e 28 32 3c 46 50 0a 14 1e 28 32 3c 46 50 03"
                            << QStringList{"./modules/setting/p1.bin|sensor/dpi_Kz3|500, 1000, 1500, 2000, 2500, 3000, 3500, 4000",
                                           "./modules/setting/p1.bin|sensor/reportRate_Kz3|2",
                                           "./modules/setting/apConfig.bin|Kz3/profileNo|0"}
                            << QStringList{"dpiSlider0.dpiValue=500", "reprotRateMain.reportValue=2"};

    // An open dialog blocks the command before anything is changed; the slider keeps its 400.
    QTest::newRow("dialog open") << "dialog open" << QStringList{"dpi", "1", "800"} << 1 << ""
                                 << "qx4ctl: a dialog of the configurator is open; close it first\n" << QStringList{}
                                 << "" << untouched << QStringList{"dpiSlider0.dpiValue=400"};
    // Without a mouse the new rate is not stored for later either: the file and the panel both
    // stay at 1.
    QTest::newRow("no mouse") << "unplugged" << QStringList{"rate", "500"} << 3 << "" << "qx4ctl: no mouse is connected\n"
                              << QStringList{} << "" << untouched << QStringList{"reprotRateMain.reportValue=1"};
    // The stored settings go to standard output and the missing mouse is reported on the error
    // stream, with exit code 3. The answer therefore carries data and a reason at once.
    QTest::newRow("status without mouse") << "unplugged" << QStringList{"status"} << 3
                                          << "connected: no\nprofile: 1 Standard\ndpi stages:\n"
                                             "  1: 400 dpi, on\n  2: 800 dpi, on\n  3: 1600 dpi, on\n  4: 3200 dpi, on\n"
                                             "  5: 4800 dpi, on\n  6: 6400 dpi, off\n  7: 8000 dpi, off\n  8: 16000 dpi, off\n"
                                             "report rate: 1000 Hz\nlighting: static, level 4, colour white\n"
                                          << "qx4ctl: no mouse is connected\n" << QStringList{} << "" << untouched
                                          << QStringList{};

    // The binding keeps the stored number, so "Game", printed as profile 2, is saved as firefox:1.
    QTest::newRow("bind") << "" << QStringList{"bind", "firefox", "Game"} << 0 << "firefox follows profile 2 Game\n"
                          << "" << QStringList{} << "" << untouched + QStringList{"bindings=firefox:1"}
                          << QStringList{};
    // An empty text after "bindings=" requires that there are no bindings at all, so a refused
    // bind must not leave an entry behind.
    QTest::newRow("bind to an unknown profile") << "" << QStringList{"bind", "firefox", "7"} << 1 << ""
                                                << "qx4ctl: no profile is named or numbered \"7\"\n" << QStringList{}
                                                << "" << untouched + QStringList{"bindings="} << QStringList{};
    // The output follows the order in which the programs were bound, with mpv first; it is not
    // sorted by name.
    QTest::newRow("bindings") << "bound" << QStringList{"bindings"} << 0 << "mpv: 1 Standard\nfirefox: 2 Game\n" << ""
                              << QStringList{} << "" << untouched + QStringList{"bindings=mpv:0 firefox:1"}
                              << QStringList{};
    QTest::newRow("unbind") << "bound" << QStringList{"unbind", "mpv"} << 0 << "mpv follows no profile\n" << ""
                            << QStringList{} << "" << untouched + QStringList{"bindings=firefox:1"} << QStringList{};
    QTest::newRow("unbind what is not bound") << "bound" << QStringList{"unbind", "vlc"} << 1 << ""
                                              << "qx4ctl: \"vlc\" is bound to no profile\n" << QStringList{} << ""
                                              << untouched + QStringList{"bindings=mpv:0 firefox:1"} << QStringList{};

    // The last three rows are mistakes in the command line: the exit code is 2, the hint about
    // --help follows the reason, and neither mouse nor files are touched.
    QTest::newRow("unknown command") << "" << QStringList{"frobnicate"} << 2 << ""
                                     << "qx4ctl: unknown command \"frobnicate\"" + usageTail << QStringList{} << ""
                                     << untouched << QStringList{};
    QTest::newRow("missing argument") << "" << QStringList{"dpi", "1"} << 2 << ""
                                      << "qx4ctl: dpi takes 2 arguments, not 1" + usageTail << QStringList{} << ""
                                      << untouched << QStringList{};
    // The argument count is right here, so the complaint is about the kind of value instead.
    QTest::newRow("not a number") << "" << QStringList{"dpi", "1", "high"} << 2 << ""
                                  << "qx4ctl: dpi takes a stage number and a DPI value" + usageTail << QStringList{}
                                  << "" << untouched << QStringList{};
}

// Runs one row: prepare the setup, clear the log, run qx4ctl, then compare its output, the mouse,
// the files and the scene in that order.
void tst_Qx4ctl::commands()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, args);
    QFETCH(int, exit);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QStringList, sent);
    QFETCH(QString, dpi);
    QFETCH(QStringList, files);
    QFETCH(QStringList, scene);

    Configurator c;
    // The start-up traffic has to be over before the channel opens, or a command could run into a
    // configurator that is still loading.
    QVERIFY(c.settled());
    QVERIFY(c.server->listen());
    const QString cwd = c.cwd;
    if (setup == QLatin1String("files")) {
        // The imported file is a copy of the factory profile with other DPI stages, other enabled
        // stages and another rate, so each of these must change when the import works.
        QFile::copy(QStringLiteral("./modules/setting/pD.bin"), cwd + QStringLiteral("/game.pf"));
        QFile::setPermissions(cwd + QStringLiteral("/game.pf"), QFile::ReadOwner | QFile::WriteOwner);
        QSettings game(cwd + QStringLiteral("/game.pf"), QSettings::IniFormat);
        game.setValue(QStringLiteral("sensor/dpi_Kz3"), QStringList{"500", "1000", "1500", "2000", "2500", "3000",
                                                                     "3500", "4000"});
        game.setValue(QStringLiteral("sensor/dpi_Select"), QStringList{"1", "1", "0", "0", "0", "0", "0", "0"});
        game.setValue(QStringLiteral("sensor/reportRate_Kz3"), 2);
        game.sync();
        Workspace::write(cwd + QStringLiteral("/notes.txt"), "shopping list\nmilk\n");
        // 600 KiB is 614400 bytes, above the limit of 512 KiB or 524288 bytes, and the content is
        // otherwise a well-formed INI file.
        Workspace::write(cwd + QStringLiteral("/large.pf"), "[sensor]\nx=" + QByteArray(600 * 1024, 'a') + '\n');
    } else if (setup == QLatin1String("dialog open")) {
        c.click(c.item(QStringLiteral("profileBtn")));
        // The click is only queued, so the test waits until the mask shows; otherwise the command
        // could arrive before the dialog is open.
        QTRY_VERIFY(c.item(QStringLiteral("mainMask"))->isVisible());
    } else if (setup == QLatin1String("bound")) {
        QVERIFY(c.window->view()->bindApp(QStringLiteral("mpv"), 0));
        QVERIFY(c.window->view()->bindApp(QStringLiteral("firefox"), 1));
    } else if (setup == QLatin1String("unplugged")) {
        c.bus.unplug(c.mouse);
        // The configurator notices the missing mouse with some delay. The command may run only
        // after the watch has ended, or it could still find the mouse connected.
        QTRY_VERIFY_WITH_TIMEOUT(!c.link().watchRunning, 5000);
    }
    // The blocks sent during start-up and setup are dropped, so that the log holds only what the
    // command causes.
    c.bus.clearLog();
    // Kept for rows with an empty dpi column, which require the whole block to be unchanged, not
    // just the DPI bytes.
    const std::array<uint8_t, 128> before = c.mouse->profileBlock(1);

    const Run run = c.ctl(args);
    QCOMPARE(run.err, QString(err).replace(QStringLiteral("{cwd}"), cwd));
    QCOMPARE(run.out, QString(out).replace(QStringLiteral("{cwd}"), cwd));
    QCOMPARE(run.exit, exit);

    // Transfers may still be under way when qx4ctl has returned, so they have to finish before the
    // log and the mouse's memory are read.
    QVERIFY(c.link().waitForTransfers());
    // Joining the blocks into one text makes a failure show both sequences in full, including
    // their order.
    QCOMPARE(c.sent().join(QStringLiteral(" | ")), sent.join(QStringLiteral(" | ")));
    if (dpi.isEmpty())
        QCOMPARE(c.mouse->profileBlock(1), before);
    else
        QCOMPARE(dpiBytes(c.mouse->profileBlock(1)), dpi.toLatin1());
    if (args == QStringList{"rate", "500"} && exit == 0)
        QCOMPARE(c.mouse->reportRate(), uint8_t(2));

    for (const QString &check : files) {
        // Bindings are read from the view rather than from a file. "bindings=" has nine
        // characters, so mid(9) is the expected list, and an empty rest means no bindings.
        if (check.startsWith(QLatin1String("bindings="))) {
            QStringList bound;
            for (const QVariant &b : c.window->view()->appBindings())
                bound << b.toMap().value("app").toString() + ':' + b.toMap().value("profile").toString();
            QCOMPARE(bound.join(QLatin1Char(' ')), check.mid(9));
            continue;
        }
        const QStringList parts = QString(check).replace(QStringLiteral("{cwd}"), cwd).split(QLatin1Char('|'));
        // What the configurator holds in memory reaches the files first.
        c.window->view()->globalSettings->sync();
        for (QSettings *profile : c.window->view()->profileSettings)
            profile->sync();
        // The parts are path, key and expected value. The file is opened only after the syncs
        // above, so it reflects what the configurator held.
        QSettings file(parts[0], QSettings::IniFormat);
        const QVariant value = file.value(parts[1]);
        // QSettings returns a comma-separated value as a list and a single one as text. A list is
        // joined with ", " to match the table, because toString() gives nothing for a list of
        // several entries.
        const bool list = value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList;
        QCOMPARE(list ? value.toStringList().join(QStringLiteral(", ")) : value.toString(), parts[2]);
    }
    for (const QString &check : scene) {
        // A check such as "dpiSlider1.dpiValue=2000" is cut at the first dot and the first equals
        // sign into object, property and value.
        const QString object = check.section(QLatin1Char('.'), 0, 0);
        const QString property = check.section(QLatin1Char('.'), 1).section(QLatin1Char('='), 0, 0);
        const QString value = check.section(QLatin1Char('='), 1);
        QQuickItem *item = c.item(object);
        // A name that matches no item has to stop the test here, before the pointer is used.
        QVERIFY2(item, qPrintable(object));
        // The scene may take on a new value a little later than the answer arrives, so the
        // comparison is repeated until it holds or the time is up.
        QTRY_COMPARE(item->property(property.toLatin1()).toString(), value);
    }
}

QTEST_MAIN(tst_Qx4ctl)
#include "tst_qx4ctl.moc"
