// Start-up and memory of the configurator next to a bare Qt Quick program of
// the same window size, both on a private Xvfb, the configurator against the
// virtual mouse daemon. Rounds interleave the programs and the scene graphs;
// the tables give medians.
//
//   bench_startup [--runs N] [--graphs software,opengl] [--language English|ChineseSimplified]
//                 [--stage FOLDER] [--compare FOLDER] [--keep]
//
// --compare measures a second staged configurator (an older build, say) in the
// same rounds, so that both see the same load of the machine.
//
// Times count from the start of the process:
//   map           the X server maps the window
//   first paint   a few sampled rows of the window turn to something not flat
//   power-on done the configurator's mark after the scene's power-on reads
//   main screen   the window's last change: the power-on lock is over and the
//                 main screen is drawn
// Memory: peak (VmHWM) once the window has been still for a while, steady
// (VmRSS) after some idle time, hidden (VmRSS) a while after the window was
// closed to the notification area. Idle CPU: share of one core meanwhile.

#include "ProcessProbe.h"
#include "WindowWatch.h"
#include "support/ChildProcess.h"
#include "support/TreeCopy.h"
#include "support/XvfbServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

using support::ChildProcess;
using support::copyTree;

namespace {

// Limits the process start, the wait for the window and the wait for it to settle. The last two
// count from the start of the process, and hiding gets a quarter of it, 5 s.
constexpr int startTimeoutMs = 20000;
constexpr int quietMs = 1500;  // longer than the power-on lock without a change
constexpr int idleMs = 2000;
constexpr int hiddenSettleMs = 1500;
constexpr QPoint closeButton(982, 12);  // the × of the window buttons, top right

enum class Program { Bare, Configurator };

// What one run measured. A value of -1 means not measured: median() leaves it out and cell()
// prints a dash. The bare program thus keeps -1 for powerOn and hiddenMb.
struct Sample {
    bool ok = false;
    QString failure;
    double map = -1, paint = -1, powerOn = -1, mainScreen = -1;
    double peakMb = -1, steadyMb = -1, hiddenMb = -1, idleCpu = -1;
    QMap<QString, double> marks;  // first time each mark was written, from the start
};

// Negative entries are dropped first, and with nothing left the result is -1 again. An even count
// averages the middle pair: 300, -1, 340, 320, 360 gives (320 + 340) / 2 = 330.
double median(QList<double> values)
{
    values.removeIf([](double v) { return v < 0; });
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QString cell(double v, int decimals = 0) { return v < 0 ? QStringLiteral("–") : QString::number(v, 'f', decimals); }

QByteArray fileText(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Holds what the runs share: the folder, the X display, the watcher and the mouse daemon. setUp
// must succeed once before run is called, and runs go one after another because window belongs to
// the current one. Members are destroyed in reverse order, so the daemon and the watcher go before
// the display, and the folder goes last.
class StartupBench {
public:
    // staged: the configurators' folders, measured as 0, 1, ...
    bool setUp(const QStringList &staged, const QString &language, QString *error);
    // Leaves the logs and the staged copy behind; returns their folder.
    QString keep()
    {
        // Has to be called while the bench is alive, since the folder is otherwise removed with
        // it.
        temp.setAutoRemove(false);
        return temp.path();
    }
    Sample run(Program program, const QString &graph, int stageIndex = 0);

private:
    bool watchUntilStill(ChildProcess &process, Program program, const QString &log, qint64 start, Sample *s);
    void measureIdle(ChildProcess &process, Sample *s);
    void measureHidden(ChildProcess &process, Sample *s);

    QTemporaryDir temp;
    support::XvfbServer display{QStringLiteral("1280x800x24")};
    WindowWatch watch;
    ChildProcess daemon;
    QProcessEnvironment base;
    QString socketPath;
    QStringList stages;
    unsigned long window = 0;
    int runs = 0;
};

bool StartupBench::setUp(const QStringList &staged, const QString &language, QString *error)
{
    if (!temp.isValid() || !display.start(error))
        return false;
    // The tray must have an owner before a configurator starts, because measureHidden relies on
    // the close button hiding the window instead of ending the program.
    if (!watch.open(display.name()) || !watch.hostTray()) {
        *error = QStringLiteral("cannot open display ") + display.name() + QStringLiteral(" or own its tray");
        return false;
    }
    const QString runtime = temp.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    // XDG_RUNTIME_DIR is required to be accessible to its owner alone, and Qt warns about other
    // permissions.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    socketPath = runtime + QStringLiteral("/virtualmouse");

    // Copies of the staged trees: the configurator writes its settings beside itself.
    for (const QString &from : staged) {
        // Numbered by the stages copied so far, so the folder's number equals the stageIndex that
        // run() takes.
        const QString stage = temp.filePath(QStringLiteral("stage%1").arg(stages.size()));
        if (!copyTree(from, stage)) {
            *error = QStringLiteral("cannot copy ") + from;
            return false;
        }
        QFile config(stage + QStringLiteral("/modules/setting/apConfig.bin"));
        // Read in full before the file is opened below, because opening with Truncate empties it.
        // Text without "language=English" is written back as it was.
        QByteArray text = fileText(config.fileName());
        text.replace("language=English", "language=" + language.toLatin1());
        if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate) || config.write(text) != text.size()) {
            *error = QStringLiteral("cannot set the language");
            return false;
        }
        stages << stage;
    }

    // The caller's environment, less the variables that would change the platform, the renderer or
    // the logging under test. run() sets its own values for some of them, and the others stay
    // unset.
    base = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QX4_VIRTUAL_MOUSE", "DISPLAY", "QX4_SCENE_GRAPH",
                             "QT_LOGGING_RULES", "QT_QUICK_BACKEND", "QSG_RHI_BACKEND"})
        base.remove(QString::fromLatin1(name));
    base.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // The QML cache starts empty: the first run is a first start.
    base.insert(QStringLiteral("XDG_CACHE_HOME"), temp.filePath(QStringLiteral("cache")));
    // Keeps the user's own settings out of the measurement and out of harm's way. The
    // configuration and cache folders are shared by all runs of this bench.
    base.insert(QStringLiteral("XDG_CONFIG_HOME"), temp.filePath(QStringLiteral("config")));

    const QString daemonLog = temp.filePath(QStringLiteral("daemon.log"));
    daemon.setProcessEnvironment(base);
    daemon.setStandardOutputFile(daemonLog);
    daemon.setStandardErrorFile(daemonLog, QIODevice::Append);
    daemon.start(QStringLiteral(QX4_VIRTUALMOUSE_PROGRAM), {QStringLiteral("--socket"), socketPath});
    // Waiting for this line makes sure the socket is being served before the first configurator
    // looks for it.
    if (!daemon.waitForText(daemonLog, "listening on " + socketPath.toUtf8(), startTimeoutMs)) {
        *error = QStringLiteral("the virtual mouse did not start");
        return false;
    }
    return true;
}

// Runs one program once, in steps: start it, wait for its window, watch until it is still, measure
// it idle, hide the configurator, stop it and read its marks. A failure up to the still window
// returns early with ok false and the reason in failure.
Sample StartupBench::run(Program program, const QString &graph, int stageIndex)
{
    Sample s;
    const bool configurator = program == Program::Configurator;
    // A log of its own for each run, because the search for "power-on done" and the marks must not
    // find lines of an earlier run.
    const QString log = temp.filePath(QStringLiteral("run-%1.log").arg(++runs));
    QProcessEnvironment env = base;
    env.insert(QStringLiteral("DISPLAY"), display.name());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QX4_SCENE_GRAPH"), graph);
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qx4.startup.debug=true"));
    // The bare program has no use for the mouse, so it is not told about the socket.
    if (configurator)
        env.insert(QStringLiteral("QX4_VIRTUAL_MOUSE"), socketPath);

    ChildProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(temp.path());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(log);
    // Taken before the process is created, so the cost of creating and loading it is part of every
    // time reported.
    const qint64 start = clockMs();
    process.start(configurator ? stages[stageIndex] + QStringLiteral("/qx4-configurator") : QStringLiteral(QX4_BARE_PROGRAM), {});
    if (!process.waitForStarted(startTimeoutMs)) {
        s.failure = QStringLiteral("cannot start: ") + process.errorString();
        return s;
    }

    qint64 mappedAt = 0;
    // The minimum size passes over small helper windows that may be mapped before the main one.
    window = watch.waitForMap(QSize(900, 600), start + startTimeoutMs, &mappedAt);
    if (!window) {
        s.failure = QStringLiteral("no window mapped");
        return s;
    }
    s.map = double(mappedAt - start);
    if (!watchUntilStill(process, program, log, start, &s))
        return s;
    // Idle comes before hidden, since hiding takes away the window whose resting state is measured
    // here.
    measureIdle(process, &s);
    if (configurator)
        measureHidden(process, &s);
    process.stop();

    // Marks carry readings of the same monotonic clock as start, so a plain difference is enough:
    // a mark at 51340 with start at 51000 is 340 ms. When a name occurs more than once, the first
    // one counts.
    for (const auto &[name, at] : marksIn(log)) {
        if (!s.marks.contains(name))
            s.marks.insert(name, double(at - start));
    }
    if (configurator)
        s.powerOn = s.marks.value(QStringLiteral("power-on done"), -1);
    s.ok = true;
    return s;
}

// Samples the window until it has stayed the same for quietMs after the
// program's last step (the configurator: its power-on reads).
bool StartupBench::watchUntilStill(ChildProcess &process, Program program, const QString &log, qint64 start,
                                   Sample *s)
{
    // The look before the loop is the reference for the first paint. If it is already more than
    // one flat colour, the paint happened before it and the map time stands in. A window that
    // could not be read gives an empty sample, which counts as flat.
    const WindowWatch::Rows first = watch.sample(window);
    WindowWatch::Rows last = first;
    qint64 paintedAt = -1;
    qint64 lastChange = clockMs();
    // The bare program writes no power-on mark, so there is nothing to wait for in its log.
    bool stepsDone = program == Program::Bare;
    for (int round = 0;; ++round) {
        const qint64 now = clockMs();
        const WindowWatch::Rows rows = watch.sample(window);
        // A failed read comes back empty and is ignored, otherwise it would pass for a change and
        // restart the quiet period.
        if (!rows.empty() && rows != last) {
            last = rows;
            lastChange = now;
            if (paintedAt < 0 && rows != first && !WindowWatch::uniform(rows))
                paintedAt = now;
        }
        // Reading the whole log is kept to every tenth pass. This does not blur the result,
        // because the power-on time is taken later from the mark itself.
        if (!stepsDone && round % 10 == 0)
            stepsDone = fileText(log).contains("power-on done");
        const bool painted = paintedAt >= 0 || !WindowWatch::uniform(first);
        // All three are needed: a window can be still while the power-on reads go on, or before
        // anything is drawn. The quiet period is not part of the result: with the last change at
        // 900 ms the loop runs to at least 2400 ms, and mainScreen is 900.
        if (stepsDone && painted && now - lastChange >= quietMs)
            break;
        // Without an event loop only a wait notices the end of the program.
        const bool ended = process.waitForFinished(0);
        if (ended || now - start > startTimeoutMs) {
            s->failure = ended ? QStringLiteral("the program ended") : QStringLiteral("the window never settled");
            return false;
        }
        // Sets how finely changes are timed: one is noticed up to about 2 ms late, plus the time a
        // sample takes.
        QThread::usleep(2000);
    }
    // Drawn before the first look: the map is as close as it gets.
    s->paint = paintedAt >= 0 ? double(paintedAt - start) : s->map;
    s->mainScreen = double(lastChange - start);
    s->peakMb = memoryOf(process.processId()).peakMb;
    return true;
}

void StartupBench::measureIdle(ChildProcess &process, Sample *s)
{
    // CPU time is a running total, so the share is the difference over the wait: 20 ms spent in
    // 2000 ms is 1 %. At 100 clock ticks a second, one tick is 10 ms and the result moves in steps
    // of 0.5 %.
    const double before = cpuMsOf(process.processId());
    QThread::msleep(idleMs);
    s->idleCpu = (cpuMsOf(process.processId()) - before) * 100.0 / idleMs;
    const MemoryUse use = memoryOf(process.processId());
    s->steadyMb = use.residentMb;
    // Replaces the value taken when the window became still. VmHWM is a high-water mark, so this
    // one also covers the idle time, but not the hiding that follows.
    s->peakMb = use.peakMb;
}

void StartupBench::measureHidden(ChildProcess &process, Sample *s)
{
    watch.click(window, closeButton);
    // If the window stays, hiddenMb keeps its -1 and the run still counts as successful, with its
    // other values intact.
    if (!watch.waitForUnmap(window, clockMs() + startTimeoutMs / 4))
        return;
    // Gives the program time to release what it frees after hiding, before the resident size is
    // read.
    QThread::msleep(hiddenSettleMs);
    s->hiddenMb = memoryOf(process.processId()).residentMb;
}

// One program under one scene graph, with the samples of its successful measured runs. stage is
// the index into the staged folders and has no effect for the bare program.
struct Row {
    QString program;  // "bare", "configurator", "configurator (compared)"
    QString graph;
    int stage = 0;
    QList<Sample> samples;

    // The pointer to member lets one function serve each double field of Sample, as in
    // med(&Sample::paint).
    double med(double Sample::*field) const
    {
        QList<double> v;
        for (const Sample &s : samples)
            v << s.*field;
        return median(v);
    }
    double markMedian(const QString &name) const
    {
        QList<double> v;
        // A run without this mark adds -1, which median() drops, so the result rests on the runs
        // that wrote it.
        for (const Sample &s : samples)
            v << s.marks.value(name, -1);
        return median(v);
    }
};

void printTimes(const QList<Row> &rows, int runs)
{
    std::printf("\n## Start-up, medians of %d runs (ms from the start of the process, MB)\n\n", runs);
    std::printf("| program | scene graph | map | first paint | power-on done | main screen | peak MB | steady MB "
                "| hidden MB | idle CPU %% |\n|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Row &r : rows)
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", qPrintable(r.program), qPrintable(r.graph),
                    qPrintable(cell(r.med(&Sample::map))), qPrintable(cell(r.med(&Sample::paint))),
                    qPrintable(cell(r.med(&Sample::powerOn))), qPrintable(cell(r.med(&Sample::mainScreen))),
                    qPrintable(cell(r.med(&Sample::peakMb), 1)), qPrintable(cell(r.med(&Sample::steadyMb), 1)),
                    qPrintable(cell(r.med(&Sample::hiddenMb), 1)), qPrintable(cell(r.med(&Sample::idleCpu), 2)));
}

void printRatios(const QList<Row> &rows)
{
    std::printf("\n## Against the bare program under the same scene graph\n\n");
    std::printf("| configurator, scene graph | first paint ÷ bare first paint | power-on done ÷ bare first paint "
                "| main screen ÷ bare first paint | peak ÷ bare peak |\n|---|---|---|---|---|\n");
    for (const Row &c : rows) {
        // The prefix matches both the configurator and the compared one, so each gets a line of
        // its own.
        if (!c.program.startsWith(QLatin1String("configurator")))
            continue;
        for (const Row &b : rows) {
            // Pairs a configurator with the bare program under the same graph, since different
            // renderers would not compare.
            if (b.program != QLatin1String("bare") || b.graph != c.graph)
                continue;
            const double paint = b.med(&Sample::paint);
            // A missing numerator, or a divisor that is missing or zero, gives -1 and so a dash in
            // the table. Otherwise 450 ms against 300 ms prints as 1.50.
            const auto ratio = [](double a, double b) { return a < 0 || b <= 0 ? -1.0 : a / b; };
            std::printf("| %s | %s | %s | %s | %s |\n", qPrintable(c.program + QLatin1String(", ") + c.graph),
                        qPrintable(cell(ratio(c.med(&Sample::paint), paint), 2)),
                        qPrintable(cell(ratio(c.med(&Sample::powerOn), paint), 2)),
                        qPrintable(cell(ratio(c.med(&Sample::mainScreen), paint), 2)),
                        qPrintable(cell(ratio(c.med(&Sample::peakMb), b.med(&Sample::peakMb)), 2)));
        }
    }
}

// The configurator's marks in the order it wrote them, one column a graph.
void printMarks(const QList<Row> &rows)
{
    // These point into rows, which stays unchanged while the table is printed.
    QList<const Row *> columns;
    QStringList names;
    for (const Row &r : rows) {
        if (!r.program.startsWith(QLatin1String("configurator")))
            continue;
        columns << &r;
        for (const Sample &s : r.samples) {
            // The map is ordered by name, so time and name are swapped into pairs that sort by
            // time, and by name where times are equal.
            QList<QPair<double, QString>> ordered;
            for (auto it = s.marks.begin(); it != s.marks.end(); ++it)
                ordered.append({it.value(), it.key()});
            std::sort(ordered.begin(), ordered.end());
            for (const auto &[at, name] : ordered) {
                // The list grows over all samples, so a mark seen first in a later run is appended
                // at the end, whatever its time.
                if (!names.contains(name))
                    names << name;
            }
        }
    }
    std::printf("\n## Where the time goes: the configurator's marks (median ms from the start of the process)\n\n| mark |");
    // "configurator" has 12 letters, so cutting them leaves nothing or "(compared)" in front of
    // the graph's name.
    for (const Row *c : columns)
        std::printf(" %s |", qPrintable(c->program.mid(12).trimmed() + QLatin1Char(' ') + c->graph));
    std::printf("\n|---|");
    for (qsizetype i = 0; i < columns.size(); ++i)
        std::printf("---|");
    std::printf("\n");
    for (const QString &name : names) {
        std::printf("| %s |", qPrintable(name));
        for (const Row *c : columns)
            std::printf(" %s |", qPrintable(cell(c->markMedian(name))));
        std::printf("\n");
    }
}

// Prints single runs, not medians. A run that failed still gets its line, with dashes for what it
// did not reach.
void printCold(const QList<QPair<QString, Sample>> &cold)
{
    std::printf("\n## First start of each kind (empty QML cache for the very first configurator run)\n\n");
    std::printf("| run | map | first paint | power-on done | main screen | peak MB |\n|---|---|---|---|---|---|\n");
    for (const auto &[name, s] : cold)
        std::printf("| %s | %s | %s | %s | %s | %s |\n", qPrintable(name), qPrintable(cell(s.map)),
                    qPrintable(cell(s.paint)), qPrintable(cell(s.powerOn)), qPrintable(cell(s.mainScreen)),
                    qPrintable(cell(s.peakMb, 1)));
}

}  // namespace

// Sets up the bench, runs each row once unmeasured, then runs the measured rounds and prints the
// tables. A failed setup exits with 2, while failed runs are counted and reported but leave the
// exit code at 0.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Start-up time and memory of the configurator and a bare Qt Quick program."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Measured rounds."), QStringLiteral("n"),
                                        QStringLiteral("8"));
    const QCommandLineOption graphsOption(QStringLiteral("graphs"), QStringLiteral("Scene graphs, comma-separated."),
                                          QStringLiteral("list"), QStringLiteral("software,opengl"));
    const QCommandLineOption languageOption(QStringLiteral("language"), QStringLiteral("The configurator's language."),
                                            QStringLiteral("name"), QStringLiteral("English"));
    const QCommandLineOption stageOption(QStringLiteral("stage"),
                                         QStringLiteral("The staged configurator to measure (another build, say)."),
                                         QStringLiteral("folder"), QStringLiteral(QX4_STAGE_DIR));
    const QCommandLineOption compareOption(QStringLiteral("compare"),
                                           QStringLiteral("A second staged configurator, measured in the same rounds."),
                                           QStringLiteral("folder"));
    const QCommandLineOption keepOption(QStringLiteral("keep"), QStringLiteral("Keep the logs of every run."));
    parser.addOptions({runsOption, graphsOption, languageOption, stageOption, compareOption, keepOption});
    parser.process(app);
    // Text that is no number converts to 0 and becomes one round.
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const QStringList graphs = parser.value(graphsOption).split(QLatin1Char(','), Qt::SkipEmptyParts);

    StartupBench bench;
    QString error;
    // The order fixes the indexes: 0 is the configurator under test and 1 the compared one, as the
    // rows below use them.
    QStringList staged{parser.value(stageOption)};
    if (parser.isSet(compareOption))
        staged << parser.value(compareOption);
    if (!bench.setUp(staged, parser.value(languageOption), &error)) {
        std::fprintf(stderr, "bench_startup: %s\n", qPrintable(error));
        return 2;
    }
    // Comes after setUp has succeeded, so a failed setup leaves no folder behind even with --keep.
    if (parser.isSet(keepOption))
        std::fprintf(stderr, "logs in %s\n", qPrintable(bench.keep()));

    QList<Row> rows;
    for (const QString &graph : graphs) {
        // The configurator has to be the first row: the unmeasured round follows this order, and
        // its first run is the one reported as starting with an empty QML cache.
        rows.append({QStringLiteral("configurator"), graph, 0, {}});
        if (staged.size() > 1)
            rows.append({QStringLiteral("configurator (compared)"), graph, 1, {}});
        rows.append({QStringLiteral("bare"), graph, 0, {}});
    }
    // One round unmeasured: it fills the QML cache and the page cache.
    QList<QPair<QString, Sample>> cold;
    for (const Row &r : rows) {
        const Program p = r.program == QLatin1String("bare") ? Program::Bare : Program::Configurator;
        cold.append({r.program + QLatin1Char(' ') + r.graph, bench.run(p, r.graph, r.stage)});
    }
    int failures = 0;
    for (int round = 0; round < runs; ++round) {
        // Interleaved, and the order turned round every other round.
        QList<Row *> order;
        // Pointers, so that samples land in rows itself. They stay valid because no row is added
        // after this point.
        for (Row &r : rows)
            order << &r;
        // Turning the order round spreads a slow drift of the machine's load over the programs,
        // instead of always favouring the same one.
        if (round % 2)
            std::reverse(order.begin(), order.end());
        for (Row *r : order) {
            const Program p = r->program == QLatin1String("bare") ? Program::Bare : Program::Configurator;
            const Sample s = bench.run(p, r->graph, r->stage);
            std::fprintf(stderr, "round %d %s %s: %s\n", round + 1, qPrintable(r->program), qPrintable(r->graph),
                         s.ok ? qPrintable(QStringLiteral("paint %1 ms, main %2 ms, peak %3 MB")
                                               .arg(s.paint).arg(s.mainScreen).arg(s.peakMb, 0, 'f', 1))
                              : qPrintable(s.failure));
            // A failed run adds no sample, so a row's medians may rest on fewer runs than the
            // heading gives.
            if (s.ok)
                r->samples << s;
            else
                ++failures;
        }
    }
    printTimes(rows, runs);
    printRatios(rows);
    printMarks(rows);
    printCold(cold);
    if (failures)
        std::printf("\n%d run(s) failed and are left out.\n", failures);
    return 0;
}
