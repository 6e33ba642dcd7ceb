// The control channel's wire: requests and answers survive a round trip
// exactly, garbled or hostile bodies are refused, frames are bounded, and the
// profile list reads as the profile page shows it.

#include "ControlProtocol.h"
#include "LocalFrames.h"
#include "ProfileRows.h"

#include <QJsonArray>
#include <QTest>

using namespace control;

// The data tables below use both types as columns. QtTest stores and fetches column values by
// their metatype, so addColumn and QFETCH depend on these declarations.
Q_DECLARE_METATYPE(control::Request)
Q_DECLARE_METATYPE(control::Answer)

class tst_ControlProtocol : public QObject {
    Q_OBJECT
private slots:
    // QtTest pairs the slots by name: it calls the slot ending in _data first to fill the table,
    // then the plain slot once for each row. Renaming one of a pair without the other separates
    // the test from its rows.
    void requestRoundTrip_data();
    void requestRoundTrip();
    void garbledRequest_data();
    void garbledRequest();
    void answerRoundTrip_data();
    void answerRoundTrip();
    void garbledAnswer_data();
    void garbledAnswer();
    void oversizeFrame();
    void valueRefusals_data();
    void valueRefusals();
    void profileRows_data();
    void profileRows();
    void rowNamed_data();
    void rowNamed();
};

// The expected bodies fix the exact bytes, not just the meaning. QJsonObject keeps its keys
// sorted, so "args" comes before "command", and the text is compact. Arguments travel as strings
// even where they hold numbers, as in "2" and "1600".
void tst_ControlProtocol::requestRoundTrip_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("status") << Request{Command::Status, {}} << QByteArray(R"({"args":[],"command":"status"})");
    QTest::newRow("profile list") << Request{Command::ProfileList, {}}
                                  << QByteArray(R"({"args":[],"command":"profile-list"})");
    QTest::newRow("profile by name") << Request{Command::Profile, {QStringLiteral("Spiel \"1\" 游戏")}}
                                     << QByteArray(R"({"args":["Spiel \"1\" 游戏"],"command":"profile"})");
    QTest::newRow("dpi") << Request{Command::Dpi, {"2", "1600"}} << QByteArray(R"({"args":["2","1600"],"command":"dpi"})");
    QTest::newRow("rate") << Request{Command::Rate, {"500"}} << QByteArray(R"({"args":["500"],"command":"rate"})");
    QTest::newRow("export") << Request{Command::Export, {"/tmp/a b.pf"}}
                            << QByteArray(R"({"args":["/tmp/a b.pf"],"command":"export"})");
    QTest::newRow("import") << Request{Command::Import, {"/x.pf"}} << QByteArray(R"({"args":["/x.pf"],"command":"import"})");
    QTest::newRow("bind") << Request{Command::Bind, {"firefox", "2"}}
                          << QByteArray(R"({"args":["firefox","2"],"command":"bind"})");
    QTest::newRow("unbind") << Request{Command::Unbind, {"firefox"}}
                            << QByteArray(R"({"args":["firefox"],"command":"unbind"})");
    QTest::newRow("bindings") << Request{Command::Bindings, {}} << QByteArray(R"({"args":[],"command":"bindings"})");
}

void tst_ControlProtocol::requestRoundTrip()
{
    QFETCH(Request, request);
    QFETCH(QByteArray, body);
    QCOMPARE(buildRequest(request), body);
    // The parser returns an empty optional for a refused body, so the check below has to come
    // before the optional is dereferenced.
    const std::optional<Request> back = parseRequest(body);
    QVERIFY(back);
    QVERIFY(*back == request);
}

// The later rows each bend a request that would otherwise be accepted, so that a wrong acceptance
// points to the one rule that failed.
void tst_ControlProtocol::garbledRequest_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("status");
    QTest::newRow("cut short") << QByteArray(R"({"args":[],"command":"sta)");
    QTest::newRow("array") << QByteArray(R"(["status"])");
    QTest::newRow("unknown command") << QByteArray(R"({"args":[],"command":"reboot"})");
    QTest::newRow("command not a string") << QByteArray(R"({"args":[],"command":3})");
    QTest::newRow("args missing") << QByteArray(R"({"command":"status"})");
    QTest::newRow("extra field") << QByteArray(R"({"args":[],"command":"status","x":1})");
    // The number of arguments depends on the command: dpi takes exactly two and status takes none.
    QTest::newRow("too few args") << QByteArray(R"({"args":["2"],"command":"dpi"})");
    QTest::newRow("too many args") << QByteArray(R"({"args":["1"],"command":"status"})");
    // The count is right here, but the first argument is a JSON number instead of a string.
    QTest::newRow("number arg") << QByteArray(R"({"args":[2,"800"],"command":"dpi"})");
    // A floating-point reader would take "8e2" as 800; the argument has to consist of digits.
    QTest::newRow("dpi not digits") << QByteArray(R"({"args":["2","8e2"],"command":"dpi"})");
    QTest::newRow("negative rate") << QByteArray(R"({"args":["-500"],"command":"rate"})");
    // The text is all digits, but 99999999999 does not fit a 32-bit int, whose largest value is
    // 2147483647.
    QTest::newRow("huge number") << QByteArray(R"({"args":["99999999999"],"command":"rate"})");
    // Paths have to be absolute on the wire, because the receiving process has a working folder of
    // its own and would resolve "a.pf" against that one. Turning a relative path into an absolute
    // one is the sender's task.
    QTest::newRow("relative import") << QByteArray(R"({"args":["a.pf"],"command":"import"})");
    QTest::newRow("relative export") << QByteArray(R"({"args":["../a.pf"],"command":"export"})");
    QTest::newRow("empty profile") << QByteArray(R"({"args":[""],"command":"profile"})");
    // The argument is one character over the limit. The command is unbind, which takes a single
    // free word, so nothing but the length is wrong.
    QTest::newRow("long argument") << QByteArray(R"({"args":[")" + QByteArray(maxArgumentLength + 1, 'a')
                                                 + R"("],"command":"unbind"})");
    // JSON allows trailing spaces, so this body would parse as a status request. The 30 bytes of
    // the request plus maxBodySize spaces exceed the limit, and the size alone gets it refused.
    QTest::newRow("over the size limit") << QByteArray(R"({"args":[],"command":"status"})")
                                                + QByteArray(maxBodySize, ' ');
}

void tst_ControlProtocol::garbledRequest()
{
    QFETCH(QByteArray, body);
    QVERIFY(!parseRequest(body));
}

// As with requests, the sorted keys fix the byte order: data, exit, reason. The rows also pin the
// exit numbers that reach the shell: Done is 0, Refused is 1 and NoMouse is 3.
void tst_ControlProtocol::answerRoundTrip_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("done") << Answer{Done, {}, {{"rate", 500}}} << QByteArray(R"({"data":{"rate":500},"exit":0,"reason":""})");
    QTest::newRow("refused") << Answer{Refused, "DPI 123 is outside 200 to 16000", {}}
                             << QByteArray(R"({"data":{},"exit":1,"reason":"DPI 123 is outside 200 to 16000"})");
    // A failing answer may still carry data. The status command relies on this to print the stored
    // settings when no mouse is connected.
    QTest::newRow("no mouse with data") << Answer{NoMouse, "no mouse is connected", {{"connected", false}}}
                                        << QByteArray(R"({"data":{"connected":false},"exit":3,"reason":"no mouse is connected"})");
    QTest::newRow("nested") << Answer{Done, {}, {{"profiles", QJsonArray{QJsonObject{{"name", "游戏"}, {"number", 2}}}}}}
                            << QByteArray(R"({"data":{"profiles":[{"name":"游戏","number":2}]},"exit":0,"reason":""})");
}

void tst_ControlProtocol::answerRoundTrip()
{
    QFETCH(Answer, answer);
    QFETCH(QByteArray, body);
    QCOMPARE(buildAnswer(answer), body);
    const std::optional<Answer> back = parseAnswer(body);
    QVERIFY(back);
    QVERIFY(*back == answer);
}

void tst_ControlProtocol::garbledAnswer_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("unknown exit code") << QByteArray(R"({"data":{},"exit":4,"reason":""})");
    // A plain conversion to int would turn 1.5 into 1 and pass it off as a refusal, so the code
    // has to be a whole number.
    QTest::newRow("fractional exit code") << QByteArray(R"({"data":{},"exit":1.5,"reason":""})");
    QTest::newRow("exit as text") << QByteArray(R"({"data":{},"exit":"0","reason":""})");
    // In the raw string the \n is a JSON escape, so the body is valid JSON and the line break
    // appears only in the parsed reason. A reason has to fit on one line.
    QTest::newRow("two-line reason") << QByteArray(R"({"data":{},"exit":1,"reason":"a\nb"})");
    QTest::newRow("data not an object") << QByteArray(R"({"data":[],"exit":0,"reason":""})");
    QTest::newRow("missing reason") << QByteArray(R"({"data":{},"exit":0})");
}

void tst_ControlProtocol::garbledAnswer()
{
    QFETCH(QByteArray, body);
    QVERIFY(!parseAnswer(body));
}

// A header announcing more than the limit fails the reader for good; a body
// of exactly the limit passes, fed in pieces.
void tst_ControlProtocol::oversizeFrame()
{
    localframes::FrameReader reader(maxBodySize);
    const QByteArray largest(maxBodySize, 'x');
    const QByteArray framed = localframes::encodeFrame(largest);
    qsizetype at = 0;
    localframes::FrameReader::State state = localframes::FrameReader::State::NeedMore;
    // Each turn offers at most 1000 bytes and moves on by what the reader reports as used, not by
    // what was offered. The first piece carries the four header bytes and the start of the body.
    // The loop ends when the state changes or the input runs out.
    while (at < framed.size() && state == localframes::FrameReader::State::NeedMore) {
        qsizetype used = 0;
        state = reader.feed(framed.constData() + at, std::min<qsizetype>(1000, framed.size() - at), used);
        at += used;
    }
    QCOMPARE(state, localframes::FrameReader::State::Frame);
    // Taking the frame leaves the reader ready for the next header, which the second half of the
    // test feeds to the same object.
    QCOMPARE(reader.takeFrame(), largest);

    const QByteArray tooLong = localframes::encodeFrame(largest + 'x');
    qsizetype used = 0;
    QCOMPARE(reader.feed(tooLong.constData(), tooLong.size(), used), localframes::FrameReader::State::Failed);
    // The reader gives up on the length alone: it has consumed the four header bytes and none of
    // the body that follows them.
    QCOMPARE(used, qsizetype(4));
    QVERIFY(reader.failed());
    // This frame was accepted above, yet a failed reader refuses it. Once a frame is rejected
    // unread, the reader cannot tell where the next one starts.
    QCOMPARE(reader.feed(framed.constData(), framed.size(), used), localframes::FrameReader::State::Failed);
}

// An empty refusal means that the value is accepted. 150 and 16050 lie one step outside the limits
// and are multiples of 50, so only the range can refuse them; 825 is in range and fails only on
// the step.
void tst_ControlProtocol::valueRefusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("dpi 200") << "dpi" << 200 << QString();
    QTest::newRow("dpi 16000") << "dpi" << 16000 << QString();
    QTest::newRow("dpi 12850") << "dpi" << 12850 << QString();
    QTest::newRow("dpi 150") << "dpi" << 150 << "DPI 150 is outside 200 to 16000";
    QTest::newRow("dpi 16050") << "dpi" << 16050 << "DPI 16050 is outside 200 to 16000";
    QTest::newRow("dpi 825") << "dpi" << 825 << "DPI 825 is not a multiple of 50";
    QTest::newRow("stage 1") << "stage" << 1 << QString();
    QTest::newRow("stage 8") << "stage" << 8 << QString();
    QTest::newRow("stage 0") << "stage" << 0 << "DPI stage 0 does not exist: the mouse has stages 1 to 8";
    QTest::newRow("stage 9") << "stage" << 9 << "DPI stage 9 does not exist: the mouse has stages 1 to 8";
    for (int hz : {125, 250, 500, 1000})
        QTest::addRow("rate %d", hz) << "rate" << hz << QString();
    // 1 and 8 are valid as stored report intervals but not as rates in hertz, so these rows catch
    // a mix-up of the two units.
    for (int hz : {0, 1, 8, 2000})
        QTest::addRow("rate %d", hz) << "rate" << hz
                                     << QStringLiteral("the mouse does not offer %1 Hz: 125, 250, 500 or 1000").arg(hz);
}

void tst_ControlProtocol::valueRefusals()
{
    QFETCH(QString, kind);
    QFETCH(int, value);
    QFETCH(QString, refusal);
    const QString got = kind == "dpi" ? dpiValueRefusal(value) : kind == "stage" ? dpiStageRefusal(value, 8)
                                                                                   : rateRefusal(value);
    QCOMPARE(got, refusal);
    // An accepted rate must survive the conversion to its report interval and back, for example
    // 500 Hz to 2 and back to 500. Refused rates have no interval to convert to.
    if (kind == "rate" && refusal.isEmpty())
        QCOMPARE(rateForReportInterval(reportIntervalForRate(value)), value);
}

// A stored entry is a name with its number as the last character: "Gaming3" splits into "Gaming"
// and 3. The placeholder entry ends in no digit and yields no row.
void tst_ControlProtocol::profileRows_data()
{
    QTest::addColumn<QVariantList>("stored");
    QTest::addColumn<QList<ProfileRow>>("rows");
    QTest::newRow("one with placeholder") << QVariantList{"Gaming3", "loadermorvik"}
                                          << QList<ProfileRow>{{"Gaming", 3}};
    QTest::newRow("in stored order") << QVariantList{"Standard0", "Work5", "Game1"}
                                     << QList<ProfileRow>{{"Standard", 0}, {"Work", 5}, {"Game", 1}};
    // A0 and E2 remain. B7 has a number out of range, C has none, D0 repeats the 0 that A already
    // took, and the empty entry has nothing to split.
    QTest::newRow("bad numbers skipped") << QVariantList{"A0", "B7", "C", "D0", "", "E2"}
                                         << QList<ProfileRow>{{"A", 0}, {"E", 2}};
    // An empty stored list still gives one row, the Standard profile with number 0.
    QTest::newRow("empty list") << QVariantList{} << QList<ProfileRow>{{"Standard", 0}};
    // Only the last character counts as the number: "CS2 4" keeps its trailing space in the name,
    // and "Profile 114" splits into "Profile 11" and 4.
    QTest::newRow("name ending in digits") << QVariantList{"CS2 4", "Profile 114"}
                                           << QList<ProfileRow>{{"CS2 ", 4}};  // 4 twice: the second is skipped
}

void tst_ControlProtocol::profileRows()
{
    QFETCH(QVariantList, stored);
    QFETCH(QList<ProfileRow>, rows);
    QCOMPARE(control::profileRows(stored), rows);
}

void tst_ControlProtocol::rowNamed_data()
{
    QTest::addColumn<QString>("word");
    // The result is the index in the list, not the stored number: "Work" gives 1 although its
    // stored number is 5.
    QTest::addColumn<int>("row");  // -1: none
    QTest::newRow("name") << "Work" << 1;
    // A number typed by the user counts rows from 1, so "3" means index 2, the Game row, whatever
    // number is stored there.
    QTest::newRow("number") << "3" << 2;
    // As a position "1" would be index 0, but the row at index 3 has that very name, and names are
    // tried first.
    QTest::newRow("name wins over number") << "1" << 3;
    // The list has four rows. The 5 stored with Work must not match, since stored numbers are not
    // what the user types.
    QTest::newRow("number past the list") << "5" << -1;
    QTest::newRow("number 0") << "0" << -1;
    QTest::newRow("name case differs") << "work" << -1;
    QTest::newRow("leading zero") << "02" << -1;
}

void tst_ControlProtocol::rowNamed()
{
    QFETCH(QString, word);
    QFETCH(int, row);
    const QList<ProfileRow> rows{{"Standard", 0}, {"Work", 5}, {"Game", 1}, {"1", 2}};
    const std::optional<qsizetype> found = control::rowNamed(rows, word);
    // The -1 stands for an empty optional, so found and not found can be compared in one step.
    QCOMPARE(found ? int(*found) : -1, row);
}

// The functions under test need no event loop, so this main creates no application object.
QTEST_APPLESS_MAIN(tst_ControlProtocol)
#include "tst_controlprotocol.moc"
