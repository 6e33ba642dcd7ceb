// One configurator per user: the guard, its messages, a crashed first
// instance, the frame limits, and what another user can and cannot do.

#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

using namespace SingleInstanceWire;

namespace {
// The user other-user checks run as; they need root to switch to it.
constexpr uid_t otherUid = 65534;

// Builds just the four-byte big-endian length, with no body after it, so a test can announce a
// length that has nothing to do with what follows: header(5) gives 00 00 00 05. The array may
// start uninitialized because the quint32 overwrites its four bytes completely.
QByteArray header(quint32 length)
{
    QByteArray h(4, Qt::Uninitialized);
    qToBigEndian(length, h.data());
    return h;
}
}  // namespace

// Where a message has to get through, the first instance lives on the main thread, whose event
// loop the QTRY macros keep running, and the sender sits on a pool thread or in a child process.
// The tests share one temporary folder, so they use different keys or subfolders to keep their
// guards apart.
class tst_SingleInstance : public QObject {
    Q_OBJECT
private slots:
    void secondInstanceReachesFirst();
    void copyDataTravels_data();
    void copyDataTravels();
    void crashedFirstInstanceLeavesNoObstacle();
    void socketIsPrivate();
    void frameReader_data();
    void frameReader();
    void oversizeHeaderDropsConnection();
    void stalledConnectionsDoNotBlockTheGuard();
    void fallbackFolder_data();
    void fallbackFolder();
    void foreignFallbackFolderLeavesProgramUnguarded();
    void foreignListenerIsNotTrusted();
    void foreignSenderIsRefused();

private:
    // Runs this test program as otherUid with the given arguments.
    bool runAsOtherUser(QProcess &process, const QStringList &arguments);
    // A folder otherUid can use too.
    QString sharedFolder(const QString &name);

private:
    // Holds the sockets and folders of the tests and is removed together with the test object.
    QTemporaryDir dir;
};

void tst_SingleInstance::secondInstanceReachesFirst()
{
    SingleInstance first(QStringLiteral("guard"), dir.path());
    QVERIFY(!first.isRunning());
    QSignalSpy received(&first, &SingleInstance::messageReceived);

    // The second start runs where a second process would: not on this thread.
    auto second = QtConcurrent::run([this] {
        // The guard is built inside the lambda, so that Qt objects created with it belong to the
        // pool thread that uses them.
        SingleInstance other(QStringLiteral("guard"), dir.path());
        return other.isRunning() && other.sendMessage(QString(), 5000);
    });
    // Delivery is awaited before the future: waitForFinished blocks this thread, and with it the
    // event loop that has to run for first to report the message.
    QTRY_COMPARE(received.size(), 1);
    // An empty text still has to arrive as one message, not vanish as if nothing had been sent.
    QCOMPARE(received[0][0].toString(), QString());
    second.waitForFinished();
    QVERIFY(second.result());

    // Another program key is another guard.
    SingleInstance unrelated(QStringLiteral("other"), dir.path());
    QVERIFY(!unrelated.isRunning());
}

void tst_SingleInstance::copyDataTravels_data()
{
    QTest::addColumn<uint>("number");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("warning text") << 9487u << QByteArray("Hello \xe4\xbd\xa0\xe5\xa5\xbd");
    // The explicit size of 4 keeps the NUL in the array. Without it the bytes would end at "abc"
    // and the row would not show that the length decides, not a terminator.
    QTest::newRow("with NUL") << 9487u << QByteArray("abc\0", 4);
    QTest::newRow("empty, top number") << 0xFFFFFFFFu << QByteArray();
    // The 5 bytes are left for what the body carries besides the payload, so the body comes to
    // exactly maxBodySize.
    QTest::newRow("largest that fits a frame") << 9487u << QByteArray(qsizetype(maxBodySize) - 5, 'z');
}

void tst_SingleInstance::copyDataTravels()
{
    QFETCH(uint, number);
    QFETCH(QByteArray, bytes);
    // The row's tag is part of the key, as in "copy-with NUL", so a guard from one row cannot
    // answer in another.
    const QString key = QStringLiteral("copy-%1").arg(QTest::currentDataTag());
    SingleInstance first(key, dir.path());
    QVERIFY(!first.isRunning());
    QSignalSpy received(&first, &SingleInstance::copyDataReceived);
    auto sent = QtConcurrent::run([&] {
        SingleInstance other(key, dir.path());
        return other.isRunning() && other.sendCopyData(number, bytes, 5000);
    });
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received[0][0].toUInt(), number);
    QCOMPARE(received[0][1].toByteArray(), bytes);
    sent.waitForFinished();
    QVERIFY(sent.result());
}

void tst_SingleInstance::crashedFirstInstanceLeavesNoObstacle()
{
    QProcess holder;
    // The child is this same program; --hold leads main to the branch that takes the "crash" guard
    // in the given folder. It prints "first" once it has the guard, so the probe below cannot come
    // before it.
    holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), dir.path()});
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readAll().trimmed(), QByteArray("first"));
    {
        SingleInstance probe(QStringLiteral("crash"), dir.path());
        QVERIFY(probe.isRunning());
    }
    ::kill(pid_t(holder.processId()), SIGKILL);
    // SIGKILL runs no destructor, so the holder cannot tidy up after itself. Its end has to be
    // awaited, or next could still meet a live first instance.
    QVERIFY(holder.waitForFinished(5000));

    SingleInstance next(QStringLiteral("crash"), dir.path());
    QVERIFY(!next.isRunning());
}

void tst_SingleInstance::socketIsPrivate()
{
    SingleInstance first(QStringLiteral("private"), dir.path());
    QVERIFY(!first.isRunning());
    // The server name is a full file path here, so these are the permissions of the socket file
    // itself.
    const QFile::Permissions perms = QFileInfo(first.serverName()).permissions();
    QVERIFY(!(perms & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup)));
}

void tst_SingleInstance::frameReader_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("chunk");  // bytes handed over at a time, 0 for all at once
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::addColumn<bool>("failed");

    const QByteArray hi = textBody(QStringLiteral("hi"));
    const QByteArray largest(qsizetype(maxBodySize), 'x');
    QTest::newRow("one frame at once") << encodeFrame(hi) << 0 << QList<QByteArray>{hi} << false;
    QTest::newRow("one frame byte by byte") << encodeFrame(hi) << 1 << QList<QByteArray>{hi} << false;
    // With steps of 3 the first piece holds three of the four header bytes, and the second brings
    // the last one together with the start of the body. The reader must therefore keep a partial
    // header between calls.
    QTest::newRow("two frames in uneven chunks")
        << encodeFrame(hi) + encodeFrame(copyDataBody(9487, "abc")) << 3
        << QList<QByteArray>{hi, copyDataBody(9487, "abc")} << false;
    // A length of 0 is a complete frame. It has to be reported when the header ends, since no body
    // byte follows to trigger it.
    QTest::newRow("empty body") << header(0) << 0 << QList<QByteArray>{QByteArray()} << false;
    QTest::newRow("largest body") << encodeFrame(largest) << 4096 << QList<QByteArray>{largest} << false;
    // Input that merely stops early is no failure. Here 2 of 4 header bytes arrive, and in the
    // next row 3 of 5 body bytes; both leave the reader waiting with no frame.
    QTest::newRow("half a header") << header(5).left(2) << 1 << QList<QByteArray>{} << false;
    QTest::newRow("body not complete") << header(5) + "Mab" << 0 << QList<QByteArray>{} << false;
    // Together with the largest body this pins the limit from both sides: maxBodySize passes, one
    // more fails although a single body byte follows.
    QTest::newRow("one byte over the limit") << header(maxBodySize + 1) + "M" << 0 << QList<QByteArray>{} << true;
    // The header announces 209715200 bytes, but the input has 104 in all, so the failure must come
    // from the announced length and not from the amount received.
    QTest::newRow("200 MB announced") << header(200u << 20) + QByteArray(100, 'M') << 7 << QList<QByteArray>{} << true;
    // QDataStream writes a null QByteArray as this length. Here it counts as a plain number above
    // the limit and must not turn into an empty frame.
    QTest::newRow("null array marker") << header(0xFFFFFFFFu) << 0 << QList<QByteArray>{} << true;
    // A frame completed before the bad header still counts, even when both arrive in the same
    // piece.
    QTest::newRow("frame, then oversize") << encodeFrame(hi) + header(maxBodySize + 1) << 0
                                          << QList<QByteArray>{hi} << true;
}

void tst_SingleInstance::frameReader()
{
    QFETCH(QByteArray, input);
    QFETCH(int, chunk);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(bool, failed);

    FrameReader reader;
    QList<QByteArray> got;
    // A chunk of 0 makes the step the whole input, so the outer loop runs once. For the last
    // piece, mid() cuts the step down to what is left.
    const qsizetype step = chunk > 0 ? chunk : input.size();
    for (qsizetype offset = 0; offset < input.size() && !reader.failed(); offset += step) {
        const QByteArray piece = input.mid(offset, step);
        qsizetype done = 0;
        // feed stops at the end of a frame and tells in used how much it took. The rest of the
        // piece is offered again, so a piece with the end of one frame and the start of the next
        // needs more than one call.
        while (done < piece.size()) {
            qsizetype used = 0;
            const FrameReader::State state = reader.feed(piece.constData() + done, piece.size() - done, used);
            QVERIFY(used <= piece.size() - done);
            done += used;
            if (state == FrameReader::State::Frame)
                got << reader.takeFrame();
            // This leaves the inner loop only; the outer one then ends through reader.failed().
            if (state == FrameReader::State::Failed)
                break;
            if (state == FrameReader::State::NeedMore)
                QCOMPARE(done, piece.size());  // it stops early only for a finished frame
        }
    }
    QCOMPARE(got, frames);
    QCOMPARE(reader.failed(), failed);
}

void tst_SingleInstance::oversizeHeaderDropsConnection()
{
    SingleInstance first(QStringLiteral("oversize"), dir.path());
    QVERIFY(!first.isRunning());
    QSignalSpy messages(&first, &SingleInstance::messageReceived);
    QSignalSpy copies(&first, &SingleInstance::copyDataReceived);

    QLocalSocket sender;
    sender.connectToServer(first.serverName());
    QVERIFY(sender.waitForConnected(2000));
    sender.write(header(200u << 20) + QByteArray(64 * 1024, 'C'));
    // Dropped as soon as the header is read, long before the connection's time-out.
    QTRY_COMPARE_WITH_TIMEOUT(sender.state(), QLocalSocket::UnconnectedState, SingleInstance::connectionTimeoutMs / 2);
    // "1" is the answer to an accepted frame, as the listener in runAsOther also sends it, so a
    // dropped sender must not have received one.
    QVERIFY(!sender.readAll().contains('1'));

    // A sender of this program refuses to build an oversize frame at all.
    SingleInstance other(QStringLiteral("oversize"), dir.path());
    // This payload is 5 bytes longer than the largest one that fits, sent below. The call can stay
    // on the main thread because a refusal before sending needs no answer from first.
    QVERIFY(!other.sendCopyData(9487, QByteArray(qsizetype(maxBodySize), 'x'), 2000));

    // The guard goes on serving, up to the largest frame.
    const QByteArray largest(qsizetype(maxBodySize) - 5, 'y');
    auto sent = QtConcurrent::run([this, largest] {
        SingleInstance again(QStringLiteral("oversize"), dir.path());
        return again.sendCopyData(9487, largest, 5000);
    });
    QTRY_COMPARE(copies.size(), 1);
    QCOMPARE(copies[0][1].toByteArray(), largest);
    sent.waitForFinished();
    QVERIFY(sent.result());
    QCOMPARE(messages.size(), 0);
}

void tst_SingleInstance::stalledConnectionsDoNotBlockTheGuard()
{
    SingleInstance first(QStringLiteral("stalled"), dir.path());
    QVERIFY(!first.isRunning());
    QSignalSpy received(&first, &SingleInstance::messageReceived);

    // Senders that never finish their frame take every connection there is.
    std::vector<std::unique_ptr<QLocalSocket>> stalled;
    for (int i = 0; i < SingleInstance::maxConnections; ++i) {
        stalled.push_back(std::make_unique<QLocalSocket>());
        stalled.back()->connectToServer(first.serverName());
        QVERIFY(stalled.back()->waitForConnected(2000));
        // Ten bytes are announced and one is sent, so the connection stays in the middle of a
        // frame.
        stalled.back()->write(header(10) + "M");
        QVERIFY(stalled.back()->waitForBytesWritten(2000));
    }
    // Runs the event loop long enough for the guard to accept the whole batch, so that the extra
    // connection finds the places taken.
    QTest::qWait(200);
    // One more is turned away at once.
    QLocalSocket extra;
    extra.connectToServer(first.serverName());
    // Connecting succeeds even with the guard full, because the system queues the connection
    // before the server accepts it. The refusal shows afterwards, as a disconnect.
    QVERIFY(extra.waitForConnected(2000));
    // Half the time-out tells the two reasons for a drop apart: a connection closed for being
    // stalled could not be gone this early.
    QTRY_COMPARE_WITH_TIMEOUT(extra.state(), QLocalSocket::UnconnectedState, SingleInstance::connectionTimeoutMs / 2);

    // Each stalled one is dropped after its time-out, and the guard answers again.
    for (auto &socket : stalled)
        QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QLocalSocket::UnconnectedState,
                                  SingleInstance::connectionTimeoutMs + 2000);
    auto sent = QtConcurrent::run([this] {
        SingleInstance second(QStringLiteral("stalled"), dir.path());
        return second.sendMessage(QStringLiteral("after"), 5000);
    });
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received[0][0].toString(), QStringLiteral("after"));
    sent.waitForFinished();
    QVERIFY(sent.result());
}

void tst_SingleInstance::fallbackFolder_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("absent: created") << "absent" << true;
    QTest::newRow("own folder, 0700") << "own-0700" << true;
    QTest::newRow("own folder, 0755") << "own-0755" << false;
    // One execute bit for others is enough for a refusal, so testing just the read and write bits
    // would not do.
    QTest::newRow("own folder, 0701") << "own-0701" << false;
    QTest::newRow("a file") << "file" << false;
    QTest::newRow("a link to an own 0700 folder") << "link" << false;
    QTest::newRow("another user's folder, 0700") << "foreign" << false;
}

void tst_SingleInstance::fallbackFolder()
{
    QFETCH(QString, setup);
    QFETCH(bool, accepted);
    const QString base = dir.path() + QStringLiteral("/fallback-") + setup;
    QVERIFY(QDir().mkpath(base));
    // This has to be the name that fallbackFolder forms from base, for example qx4-1000 for user
    // 1000. With another name the prepared entry would go unnoticed and the folder would count as
    // absent.
    const QString folder = base + QStringLiteral("/qx4-%1").arg(getuid());
    const QByteArray path = QFile::encodeName(folder);
    if (setup.startsWith(QStringLiteral("own")) || setup == QStringLiteral("foreign")) {
        QCOMPARE(mkdir(path.constData(), 0700), 0);
        const mode_t mode = setup == QStringLiteral("own-0755") ? 0755 : setup == QStringLiteral("own-0701") ? 0701 : 0700;
        // The umask cuts the mode given to mkdir but not the one given to chmod, so this sets
        // exactly the bits of the row.
        QCOMPARE(chmod(path.constData(), mode), 0);
        if (setup == QStringLiteral("foreign")) {
            if (getuid() != 0)
                QSKIP("needs root to give a folder to another user");
            // The mode is already an acceptable 0700, so the owner is the one thing wrong with
            // this folder.
            QCOMPARE(chown(path.constData(), otherUid, otherUid), 0);
        }
    } else if (setup == QStringLiteral("file")) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (setup == QStringLiteral("link")) {
        const QByteArray target = QFile::encodeName(base + QStringLiteral("/target"));
        QCOMPARE(mkdir(target.constData(), 0700), 0);
        // The target alone would be accepted, so the refusal shows that the link itself is
        // examined and not followed.
        QCOMPARE(symlink(target.constData(), path.constData()), 0);
    }

    const std::optional<QString> result = SingleInstance::fallbackFolder(base);
    QCOMPARE(result.has_value(), accepted);
    if (!accepted)
        return;
    QCOMPARE(*result, folder);
    struct stat info {};
    // lstat does not follow links, so a link in place of the folder would fail the directory check
    // below.
    QCOMPARE(lstat(path.constData(), &info), 0);
    QVERIFY(S_ISDIR(info.st_mode));
    QCOMPARE(info.st_mode & 07777, mode_t(0700));
    QCOMPARE(info.st_uid, getuid());
}

void tst_SingleInstance::foreignFallbackFolderLeavesProgramUnguarded()
{
    if (getuid() != 0)
        QSKIP("needs root to give a folder to another user");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    // The check macros return from the function when they fail, so the environment is restored by
    // a scope guard and later tests see the old values on that path too.
    auto restore = qScopeGuard([&] {
        qputenv("TMPDIR", savedTmp);
        if (savedRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", savedRuntime);
    });
    qunsetenv("XDG_RUNTIME_DIR");

    // Without a runtime folder the guard lives in the temporary folder.
    const QString own = dir.path() + QStringLiteral("/tmp-own");
    QVERIFY(QDir().mkpath(own));
    qputenv("TMPDIR", QFile::encodeName(own));
    {
        SingleInstance first(QStringLiteral("fallback"));
        QVERIFY(!first.isRunning());
        // As the test gets here only as root, the path ends in /qx4-0/fallback.socket.
        QCOMPARE(first.serverName(), own + QStringLiteral("/qx4-%1/fallback.socket").arg(getuid()));
        SingleInstance second(QStringLiteral("fallback"));
        QVERIFY(second.isRunning());
    }

    // Another user got there first: the program neither joins nor trusts
    // that folder; it runs without the guard rather than exit.
    const QString taken = dir.path() + QStringLiteral("/tmp-taken");
    QVERIFY(QDir().mkpath(taken + QStringLiteral("/qx4-%1").arg(getuid())));
    const QByteArray takenPath = QFile::encodeName(taken + QStringLiteral("/qx4-%1").arg(getuid()));
    QCOMPARE(chmod(takenPath.constData(), 0777), 0);
    QCOMPARE(chown(takenPath.constData(), otherUid, otherUid), 0);
    qputenv("TMPDIR", QFile::encodeName(taken));
    SingleInstance first(QStringLiteral("fallback"));
    QVERIFY(!first.isRunning());
    // Without a usable folder there is no server name, and isRunning() is false as for a first
    // instance. That is why second also reports false below while first is still alive.
    QCOMPARE(first.serverName(), QString());
    SingleInstance second(QStringLiteral("fallback"));
    QVERIFY(!second.isRunning());
    QVERIFY(QDir(QString::fromLocal8Bit(takenPath)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

QString tst_SingleInstance::sharedFolder(const QString &name)
{
    const QString folder = dir.path() + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    // QTemporaryDir makes its folder for the owner alone. Mode 0711 lets the other user pass
    // through it by name without listing it, and 0777 lets that user create a socket in the
    // subfolder.
    chmod(QFile::encodeName(dir.path()).constData(), 0711);
    chmod(QFile::encodeName(folder).constData(), 0777);
    return folder;
}

bool tst_SingleInstance::runAsOtherUser(QProcess &process, const QStringList &arguments)
{
    process.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--as-other")} + arguments);
    // Waits for the child's first output without reading it, so the caller can still compare the
    // text. That output means "listening" in one mode and "connected" in the other.
    return process.waitForReadyRead(10000);
}

void tst_SingleInstance::foreignListenerIsNotTrusted()
{
    if (getuid() != 0)
        QSKIP("needs root to run a process as another user");
    const QString folder = sharedFolder(QStringLiteral("foreign-listener"));
    QProcess listener;
    // The path is the one SingleInstance uses for the key "guard" in this folder, so the start
    // below runs into this listener.
    QVERIFY(runAsOtherUser(listener, {QStringLiteral("listen"), folder + QStringLiteral("/guard.socket")}));
    QCOMPARE(listener.readAll().trimmed(), QByteArray("listening"));
    auto stop = qScopeGuard([&] {
        listener.kill();
        listener.waitForFinished(5000);
    });

    // The other user's socket answers, but it is not this user's configurator:
    // this start becomes the first instance instead of exiting.
    SingleInstance first(QStringLiteral("guard"), folder);
    QVERIFY(!first.isRunning());
    QSignalSpy received(&first, &SingleInstance::messageReceived);
    auto sent = QtConcurrent::run([folder] {
        SingleInstance second(QStringLiteral("guard"), folder);
        return second.isRunning() && second.sendMessage(QStringLiteral("mine"), 5000);
    });
    QTRY_COMPARE(received.size(), 1);
    sent.waitForFinished();
    QVERIFY(sent.result());
    QVERIFY(!listener.readAll().contains("frame"));  // nothing of ours reached the other user
}

void tst_SingleInstance::foreignSenderIsRefused()
{
    if (getuid() != 0)
        QSKIP("needs root to run a process as another user");
    const QString folder = sharedFolder(QStringLiteral("foreign-sender"));
    SingleInstance first(QStringLiteral("guard"), folder);
    QVERIFY(!first.isRunning());
    // Open the socket to everyone, as a careless setup would: the peer check
    // still keeps the other user out.
    QCOMPARE(chmod(QFile::encodeName(first.serverName()).constData(), 0777), 0);
    QSignalSpy messages(&first, &SingleInstance::messageReceived);
    QSignalSpy copies(&first, &SingleInstance::copyDataReceived);

    QProcess sender;
    QVERIFY(runAsOtherUser(sender, {QStringLiteral("send"), first.serverName()}));
    // The child can connect while runAsOtherUser still blocks this thread, because the system
    // queues the connection. This wait then runs the event loop in which first deals with it.
    QTRY_COMPARE_WITH_TIMEOUT(sender.state(), QProcess::NotRunning, 10000);
    // "connected" shows that the file mode let the child in, so the refusal comes after the
    // connection was made. A failed connection would print nothing and exit with code 5.
    QCOMPARE(sender.readAll().trimmed(), QByteArray("connected\nrefused"));
    QCOMPARE(messages.size(), 0);
    QCOMPARE(copies.size(), 0);
}

// The other-user side of the checks above: drops to otherUid, then listens on
// a socket path or sends one frame to it.
static int runAsOther(const QString &mode, const QString &socketPath)
{
    // The group has to change first: after setuid the process is no longer root and setgid would
    // fail.
    if (setgid(otherUid) != 0 || setuid(otherUid) != 0)
        return 3;
    if (mode == QStringLiteral("listen")) {
        auto *server = new QLocalServer;
        server->setSocketOptions(QLocalServer::WorldAccessOption);
        // A socket file left at this path would make listen fail, so it is removed beforehand.
        QLocalServer::removeServer(socketPath);
        if (!server->listen(socketPath))
            return 4;
        QObject::connect(server, &QLocalServer::newConnection, server, [server] {
            while (QLocalSocket *socket = server->nextPendingConnection())
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    fputs("frame\n", stdout);
                    fflush(stdout);
                    socket->write("1");
                });
        });
        fputs("listening\n", stdout);
        // Standard output is a pipe here and therefore buffered. Without the flush the parent
        // would not see the line and its wait would run out.
        fflush(stdout);
        return QCoreApplication::exec();
    }
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(5000))
        return 5;
    fputs("connected\n", stdout);
    fflush(stdout);
    socket.write(encodeFrame(textBody(QStringLiteral("intruder"))));
    socket.waitForBytesWritten(5000);
    socket.waitForReadyRead(5000);
    // A disconnect and a time-out both leave nothing to read, so either one counts as refused.
    fputs(socket.read(1) == "1" ? "answered\n" : "refused\n", stdout);
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The child roles are picked out before QTest sees the arguments, since qExec would reject
    // these options as unknown.
    if (argc == 3 && qstrcmp(argv[1], "--hold") == 0) {
        // A first instance that will be killed without cleaning up.
        SingleInstance instance(QStringLiteral("crash"), QString::fromLocal8Bit(argv[2]));
        if (instance.isRunning())
            return 2;
        fputs("first\n", stdout);
        fflush(stdout);
        return app.exec();
    }
    if (argc == 4 && qstrcmp(argv[1], "--as-other") == 0)
        return runAsOther(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    tst_SingleInstance test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_singleinstance.moc"
