// What the match journal costs the board, each figure beside a reference
// measured in the same run:
//
//   journal_bench [--dir FOLDER] [--events N] [--rebuilds N] [--undos N]
//
// 1. An event made durable: MatchJournal::record() of a point (with its score
//    fields), N times, against one write() and one fdatasync() of the same
//    bytes to a file in the same folder. The two run in alternate blocks,
//    the first of each block rotating, so what the disk does meanwhile falls
//    on both alike.
// 2. A match rebuilt at start-up: a journal of about 2,000 events (points of
//    three games, serve swaps, −1s, undos, a few cards) written by a real
//    MatchController on a fixed clock, then a fresh controller's open() and
//    resume() on it, and JournalReading::read() alone on the same bytes.
// 3. Undo: run(BoardCommand::Undo) on the long journal and on a journal of 20
//    events, a point played again before each undo so the journal keeps
//    growing, in alternate blocks with a bare write() + fdatasync(); an undo
//    is one durable append of its own, so its thread CPU time is given too:
//    what is left of it on a fast disk.
//
// Everything is written under a temporary folder made in --dir (the current
// folder unless told), removed at the end. The output names that folder's
// file system: on tmpfs fdatasync costs nothing, and the figures say nothing
// about a disk.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

#include "scoreboard/journal/journalreader.h"
#include "scoreboard/journal/matchjournal.h"
#include "scoreboard/match/matchcontroller.h"
#include "scoreboard/match/playedmatch.h"
#include "scoreboard/settings/settingsfile.h"

namespace {

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

[[noreturn]] void fail(const QString& why)
{
    out() << "journal_bench: " << why << Qt::endl;
    std::exit(1);
}

struct Spread {
    double median = 0; // microseconds
    double p90 = 0;
};

Spread spreadOf(std::vector<qint64> nanoseconds)
{
    if (nanoseconds.empty())
        return {};
    std::sort(nanoseconds.begin(), nanoseconds.end());
    const size_t n = nanoseconds.size();
    const double median
        = n % 2 ? double(nanoseconds[n / 2]) : (double(nanoseconds[n / 2 - 1]) + double(nanoseconds[n / 2])) / 2;
    const size_t p90 = std::min(n - 1, size_t(std::ceil(0.9 * double(n))) - 1);
    return {median / 1000.0, double(nanoseconds[p90]) / 1000.0};
}

qint64 timed(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed();
}

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

QString fileSystemOf(const QString& folder)
{
    struct statfs info { };
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return QStringLiteral("unknown (statfs failed)");
    const auto type = static_cast<unsigned long>(info.f_type);
    QString name;
    switch (type) {
    case 0xEF53UL: name = QStringLiteral("ext2/ext3/ext4"); break;
    case 0x01021994UL: name = QStringLiteral("tmpfs (fdatasync costs nothing here)"); break;
    case 0x858458F6UL: name = QStringLiteral("ramfs (fdatasync costs nothing here)"); break;
    case 0x58465342UL: name = QStringLiteral("xfs"); break;
    case 0x9123683EUL: name = QStringLiteral("btrfs"); break;
    case 0xF2F52010UL: name = QStringLiteral("f2fs"); break;
    case 0x794C7630UL: name = QStringLiteral("overlayfs"); break;
    case 0x2FC12FC1UL: name = QStringLiteral("zfs"); break;
    case 0x6969UL: name = QStringLiteral("nfs"); break;
    case 0x65735546UL: name = QStringLiteral("fuse"); break;
    case 0x01021997UL: name = QStringLiteral("9p"); break;
    default: name = QStringLiteral("other"); break;
    }
    return QStringLiteral("%1, statfs type 0x%2").arg(name).arg(type, 0, 16);
}

// The reference: one write of the bytes and one fdatasync, nothing else.
class BareAppend {
public:
    explicit BareAppend(const QString& path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0)
            fail(QStringLiteral("cannot open %1: %2").arg(path, qt_error_string(errno)));
    }
    ~BareAppend() { ::close(m_fd); }
    BareAppend(const BareAppend&) = delete;
    BareAppend& operator=(const BareAppend&) = delete;

    void append(const QByteArray& bytes)
    {
        if (::write(m_fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fdatasync(m_fd) != 0)
            fail(QStringLiteral("the reference file refused a write: %1").arg(qt_error_string(errno)));
    }

private:
    int m_fd = -1;
};

// A point as the board records one mid-match: side and the score after it.
MatchEvent pointEvent()
{
    MatchEvent event;
    event.type = EventType::Point;
    event.fields.insert(QStringLiteral("side"), QStringLiteral("B"));
    event.fields.insert(QStringLiteral("game"), 2);
    event.fields.insert(QStringLiteral("a"), 13);
    event.fields.insert(QStringLiteral("b"), 14);
    event.fields.insert(QStringLiteral("server"), QStringLiteral("B"));
    return event;
}

MatchEvent headerEvent()
{
    MatchEvent header;
    header.type = EventType::Match;
    header.fields = QJsonObject{
        {QStringLiteral("version"), 1},
        {QStringLiteral("nameA"), QStringLiteral("王祉怡")},
        {QStringLiteral("nameB"), QStringLiteral("Ratchanok")},
        {QStringLiteral("teamA"), QStringLiteral("CHN")},
        {QStringLiteral("teamB"), QStringLiteral("THA")},
        {QStringLiteral("scheme"), QStringLiteral("3x21")},
        {QStringLiteral("games"), 3},
        {QStringLiteral("firstServer"), QStringLiteral("A")},
        {QStringLiteral("start"),
            QJsonObject{{QStringLiteral("game"), 1}, {QStringLiteral("a"), 0}, {QStringLiteral("b"), 0},
                {QStringLiteral("games"), QJsonArray{}}, {QStringLiteral("server"), QStringLiteral("A")},
                {QStringLiteral("left"), QStringLiteral("A")}}},
    };
    return header;
}

// ---- 1. one event made durable --------------------------------------------------

struct DurableFigures {
    Spread journal;
    Spread bare;
    int count = 0;
    int lineBytes = 0;
};

DurableFigures measureDurableEvents(const QString& folder, int count)
{
    MatchJournal journal(QDir(folder).filePath(QStringLiteral("durable")));
    journal.begin(headerEvent());
    BareAppend bare(QDir(folder).filePath(QStringLiteral("bare.jsonl")));
    const MatchEvent point = pointEvent();

    // The reference writes what the journal writes for the same event.
    MatchEvent sample = point;
    sample.t = journal.now();
    sample.n = 1000;
    const QByteArray bytes = sample.toLine();

    auto recordOne = [&] {
        MatchEvent event = point;
        QString error;
        if (!journal.record(event, &error))
            fail(QStringLiteral("the journal refused an event: %1").arg(error));
    };
    // The first record makes the file; neither side counts its first writes.
    for (int i = 0; i < 50; ++i) {
        recordOne();
        bare.append(bytes);
    }

    const int block = 50;
    std::vector<qint64> journalTimes;
    std::vector<qint64> bareTimes;
    for (int done = 0, round = 0; done < count; done += block, ++round) {
        const int n = std::min(block, count - done);
        auto journalBlock = [&] {
            for (int i = 0; i < n; ++i)
                journalTimes.push_back(timed(recordOne));
        };
        auto bareBlock = [&] {
            for (int i = 0; i < n; ++i)
                bareTimes.push_back(timed([&] { bare.append(bytes); }));
        };
        if (round % 2) {
            bareBlock();
            journalBlock();
        } else {
            journalBlock();
            bareBlock();
        }
    }
    return {spreadOf(journalTimes), spreadOf(bareTimes), count, int(bytes.size())};
}

// ---- 2. a match written by the board's own controller ---------------------------

// A board folder of its own: oru.ini (the match saved only at game ends, as
// without SaveEveryPoint) and the journals beside it.
class BoardFolder {
public:
    explicit BoardFolder(const QString& path)
        : m_path(path)
    {
        if (!QDir().mkpath(path))
            fail(QStringLiteral("cannot make %1").arg(path));
        QFile ini(iniPath());
        if (!ini.open(QIODevice::WriteOnly))
            fail(QStringLiteral("cannot write %1").arg(iniPath()));
        ini.write("[SYSTEM]\nSaveEveryPoint=0\nScoring=3x21\n");
    }
    QString iniPath() const { return QDir(m_path).filePath(QStringLiteral("oru.ini")); }
    QString journalPath() const
    {
        const QDir matches(QDir(m_path).filePath(QStringLiteral("matches")));
        const QStringList files = matches.entryList({QStringLiteral("*.jsonl")}, QDir::Files, QDir::Name);
        return files.isEmpty() ? QString() : matches.filePath(files.last());
    }

private:
    QString m_path;
};

// A match on a clock that only moves when told, so every run of the bench
// writes the same journal. The points lean to A in game 1 and to B in game 2,
// and the deciding game is never closed: the match goes on until the journal
// has the events asked for.
class MatchDriver {
public:
    MatchDriver(MatchController& controller, qint64& clockMs, quint32 seed)
        : m_controller(controller)
        , m_clockMs(clockMs)
        , m_random(seed)
    {
    }

    void playUntil(qsizetype events)
    {
        while (m_controller.journal().events().size() < events || m_controller.snapshot().breakKind)
            step();
    }

    // A point that closes no game, ready for an undo to take back.
    void playPlainPoint()
    {
        m_clockMs += 4000;
        const MatchSnapshot& s = m_controller.snapshot();
        if (s.breakKind) {
            m_controller.run(BoardCommand::EndInterval);
            return playPlainPoint();
        }
        const bool aBehind = s.match.pointsA <= s.match.pointsB;
        m_controller.run(aBehind ? BoardCommand::PointA : BoardCommand::PointB);
    }

private:
    void step()
    {
        m_clockMs += 4000;
        const MatchSnapshot& s = m_controller.snapshot();
        if (s.breakKind) {
            m_controller.run(BoardCommand::EndInterval);
            return;
        }
        if (s.finishedGameWinner) {
            const Side winner = *s.finishedGameWinner;
            const bool wouldEndMatch = s.match.gamesWon(winner) + 1 > s.games / 2;
            if (!wouldEndMatch) {
                m_controller.run(BoardCommand::NextGame);
                return;
            }
            // The rally is taken back (undo, or −1s that also take the one
            // before, so deuce does not run on to 29-29) and given to the
            // other side.
            if (m_random.bounded(2)) {
                m_controller.run(BoardCommand::Undo);
            } else {
                const BoardCommand minus = winner == Side::A ? BoardCommand::UndoPointA : BoardCommand::UndoPointB;
                m_controller.run(minus);
                m_controller.run(minus);
            }
            m_nextPointTo = otherSide(winner);
            return;
        }
        const int roll = int(m_random.bounded(100));
        if (m_nextPointTo || roll < 72) {
            const int leanA = s.match.game == 1 ? 62 : s.match.game == 2 ? 38 : 50;
            const Side side = m_nextPointTo.value_or(int(m_random.bounded(100)) < leanA ? Side::A : Side::B);
            m_nextPointTo.reset();
            m_controller.run(side == Side::A ? BoardCommand::PointA : BoardCommand::PointB);
        } else if (roll < 80) {
            m_controller.run(m_random.bounded(2) ? BoardCommand::UndoPointA : BoardCommand::UndoPointB);
        } else if (roll < 86) {
            m_controller.run(BoardCommand::SwitchServe);
        } else if (roll < 98) {
            m_controller.run(BoardCommand::Undo);
        } else {
            m_controller.run(m_random.bounded(2) ? BoardCommand::YellowCardA : BoardCommand::YellowCardB);
        }
    }

    MatchController& m_controller;
    qint64& m_clockMs;
    QRandomGenerator m_random;
    std::optional<Side> m_nextPointTo;
};

struct WrittenMatch {
    qsizetype events = 0;
    qint64 lastT = 0;
    MatchState state;
    QMap<EventType, int> byType;
};

WrittenMatch writeMatch(const BoardFolder& folder, qsizetype events, quint32 seed)
{
    SettingsFile settings(folder.iniPath());
    MatchController controller(settings);
    qint64 clockMs = 1'800'000'000'000; // a fixed morning in 2027
    controller.setClock([&clockMs] { return clockMs; });
    controller.open();
    controller.resume();
    MatchDriver(controller, clockMs, seed).playUntil(events);
    WrittenMatch written;
    written.events = controller.journal().events().size();
    written.lastT = controller.journal().events().last().t;
    written.state = controller.state();
    for (const MatchEvent& event : controller.journal().events())
        ++written.byType[event.type];
    return written;
}

bool sameScore(const MatchState& a, const MatchState& b)
{
    return a.game == b.game && a.pointsA == b.pointsA && a.pointsB == b.pointsB && a.server == b.server
        && a.gameScoreA == b.gameScoreA && a.gameScoreB == b.gameScoreB;
}

// The events played through the board's rules as start-up plays them, with
// the match before each standing event kept for undo: what open() spends
// beyond reading the file.
void playBack(const JournalReading& reading)
{
    const CountingScheme& scheme = defaultCountingScheme();
    MatchEngine engine;
    engine.setScheme(scheme);
    PlayedMatch match(engine);
    match.setBreakLengths(scheme.breakBetweenGamesSeconds, scheme.inGameIntervalSeconds);
    QList<PlayedMatch> before;
    for (const MatchEvent& event : reading.events) {
        if (event.type == EventType::Undo) {
            if (!before.isEmpty())
                match = before.takeLast();
            continue;
        }
        PlayedMatch next = match;
        if (!next.apply(event))
            continue;
        before.append(match);
        match = next;
    }
    if (match.state().game < 1)
        fail(QStringLiteral("the playback lost the match"));
}

struct RebuildFigures {
    Spread openResume;
    Spread open;
    Spread resume;
    Spread read;
    Spread play;
    Spread fileRead;
    bool sameMatch = true;
    qint64 journalBytes = 0;
};

RebuildFigures measureRebuild(const BoardFolder& folder, const WrittenMatch& written, int runs)
{
    RebuildFigures figures;
    std::vector<qint64> both, open, resume, read, play, fileRead;
    QByteArray bytes;
    for (int run = -2; run < runs; ++run) { // two runs warm the caches
        SettingsFile settings(folder.iniPath());
        MatchController controller(settings);
        controller.setClock([t = written.lastT] { return t + 1000; });
        const qint64 openNs = timed([&] { controller.open(); });
        const qint64 resumeNs = timed([&] { controller.resume(); });
        if (!sameScore(controller.state(), written.state))
            figures.sameMatch = false;
        const qint64 fileNs = timed([&] {
            QFile file(folder.journalPath());
            if (!file.open(QIODevice::ReadOnly))
                fail(QStringLiteral("cannot read the journal back"));
            bytes = file.readAll();
        });
        JournalReading reading;
        const qint64 readNs = timed([&] { reading = JournalReading::read(bytes); });
        const qint64 playNs = timed([&] { playBack(reading); });
        if (reading.events.size() != written.events)
            figures.sameMatch = false;
        if (run < 0)
            continue;
        both.push_back(openNs + resumeNs);
        open.push_back(openNs);
        resume.push_back(resumeNs);
        read.push_back(readNs);
        play.push_back(playNs);
        fileRead.push_back(fileNs);
    }
    figures.openResume = spreadOf(both);
    figures.open = spreadOf(open);
    figures.resume = spreadOf(resume);
    figures.read = spreadOf(read);
    figures.play = spreadOf(play);
    figures.fileRead = spreadOf(fileRead);
    figures.journalBytes = bytes.size();
    return figures;
}

// ---- 3. undo, long journal against short ----------------------------------------

struct UndoBench {
    UndoBench(const BoardFolder& folder, qint64 lastT)
        : settings(folder.iniPath())
        , controller(settings)
        , clockMs(lastT + 1000)
        , driver(controller, clockMs, 7)
    {
        controller.setClock([this] { return clockMs; });
        controller.open();
        controller.resume();
    }

    // A point, then the undo that takes it back, timed alone.
    qint64 undoOnce()
    {
        driver.playPlainPoint();
        const MatchState before = controller.state();
        const qsizetype eventsBefore = controller.journal().events().size();
        clockMs += 4000;
        const qint64 cpuBefore = threadCpuNs();
        const qint64 ns = timed([&] { controller.run(BoardCommand::Undo); });
        cpuTimes.push_back(threadCpuNs() - cpuBefore);
        if (controller.journal().events().size() != eventsBefore + 1
            || controller.journal().events().last().type != EventType::Undo || sameScore(controller.state(), before))
            ++misses;
        return ns;
    }

    SettingsFile settings;
    MatchController controller;
    qint64 clockMs;
    MatchDriver driver;
    int misses = 0; // undos that did not take the point back
    std::vector<qint64> cpuTimes; // the thread's CPU time of each undo
};

struct UndoFigures {
    Spread longJournal;
    Spread shortJournal;
    Spread bare;
    Spread longCpu;
    Spread shortCpu;
    qsizetype longFrom = 0;
    qsizetype longTo = 0;
    qsizetype shortFrom = 0;
    qsizetype shortTo = 0;
    int misses = 0;
};

UndoFigures measureUndo(const QString& folder, const BoardFolder& longFolder, const WrittenMatch& longMatch,
    const BoardFolder& shortFolder, const WrittenMatch& shortMatch, int undos)
{
    UndoFigures figures;
    UndoBench longBench(longFolder, longMatch.lastT);
    UndoBench shortBench(shortFolder, shortMatch.lastT);
    BareAppend bare(QDir(folder).filePath(QStringLiteral("bare-undo.jsonl")));
    MatchEvent sample;
    sample.type = EventType::Undo;
    sample.t = longMatch.lastT;
    sample.n = int(longMatch.events);
    sample.fields.insert(QStringLiteral("undoes"), int(longMatch.events) - 1);
    const QByteArray bytes = sample.toLine() + QByteArray(40, ' '); // an undo's line carries the score too
    figures.longFrom = longBench.controller.journal().events().size();
    figures.shortFrom = shortBench.controller.journal().events().size();
    for (int i = 0; i < 10; ++i) { // not counted
        longBench.undoOnce();
        shortBench.undoOnce();
        bare.append(bytes);
    }
    std::vector<qint64> longTimes, shortTimes, bareTimes;
    const int block = 20;
    for (int done = 0, round = 0; done < undos; done += block, ++round) {
        const int n = std::min(block, undos - done);
        std::array<std::function<void()>, 3> blocks{
            [&] {
                for (int i = 0; i < n; ++i)
                    longTimes.push_back(longBench.undoOnce());
            },
            [&] {
                for (int i = 0; i < n; ++i)
                    shortTimes.push_back(shortBench.undoOnce());
            },
            [&] {
                for (int i = 0; i < n; ++i)
                    bareTimes.push_back(timed([&] { bare.append(bytes); }));
            },
        };
        for (int k = 0; k < 3; ++k)
            blocks[size_t((round + k) % 3)]();
    }
    const qsizetype warmUps = 10;
    figures.longCpu = spreadOf({longBench.cpuTimes.begin() + warmUps, longBench.cpuTimes.end()});
    figures.shortCpu = spreadOf({shortBench.cpuTimes.begin() + warmUps, shortBench.cpuTimes.end()});
    figures.longJournal = spreadOf(longTimes);
    figures.shortJournal = spreadOf(shortTimes);
    figures.bare = spreadOf(bareTimes);
    figures.longTo = longBench.controller.journal().events().size();
    figures.shortTo = shortBench.controller.journal().events().size();
    figures.misses = longBench.misses + shortBench.misses;
    return figures;
}

QString us(double microseconds)
{
    return microseconds >= 10000 ? QStringLiteral("%1 ms").arg(microseconds / 1000.0, 0, 'f', 1)
                                 : QStringLiteral("%1 µs").arg(microseconds, 0, 'f', 0);
}

void row(const QString& what, const Spread& s, const QString& note = QString())
{
    out() << "  " << what.leftJustified(46) << us(s.median).rightJustified(10) << us(s.p90).rightJustified(10) << "  "
          << note << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("What the match journal costs, beside bare write+fdatasync"));
    parser.addHelpOption();
    const QCommandLineOption dirOption(QStringLiteral("dir"),
        QStringLiteral("Folder to write in (a temporary folder is made inside; default: the current folder)."),
        QStringLiteral("FOLDER"), QStringLiteral("."));
    const QCommandLineOption eventsOption(QStringLiteral("events"),
        QStringLiteral("Events made durable in part 1, per side (default 2000)."), QStringLiteral("N"),
        QStringLiteral("2000"));
    const QCommandLineOption rebuildsOption(QStringLiteral("rebuilds"),
        QStringLiteral("Rebuilds timed in part 2 (default 50)."), QStringLiteral("N"), QStringLiteral("50"));
    const QCommandLineOption undosOption(QStringLiteral("undos"),
        QStringLiteral("Undos timed in part 3, per journal (default 200)."), QStringLiteral("N"),
        QStringLiteral("200"));
    parser.addOptions({dirOption, eventsOption, rebuildsOption, undosOption});
    parser.process(app);
    const int events = qMax(1, parser.value(eventsOption).toInt());
    const int rebuilds = qMax(1, parser.value(rebuildsOption).toInt());
    const int undos = qMax(1, parser.value(undosOption).toInt());

    const QDir base(parser.value(dirOption));
    if (!base.exists())
        fail(QStringLiteral("no folder %1").arg(base.path()));
    QTemporaryDir work(base.filePath(QStringLiteral("journal_bench-XXXXXX")));
    if (!work.isValid())
        fail(QStringLiteral("cannot make a folder in %1: %2").arg(base.path(), work.errorString()));

    out() << "journal_bench: writing in " << QDir::current().relativeFilePath(work.path()) << ", on "
          << fileSystemOf(work.path()) << '\n';
    out().flush();

    const DurableFigures durable = measureDurableEvents(work.path(), events);

    const BoardFolder longFolder(work.filePath(QStringLiteral("long")));
    const WrittenMatch longMatch = writeMatch(longFolder, 2000, 2027);
    const BoardFolder shortFolder(work.filePath(QStringLiteral("short")));
    const WrittenMatch shortMatch = writeMatch(shortFolder, 20, 2027);
    const RebuildFigures rebuild = measureRebuild(longFolder, longMatch, rebuilds);
    const UndoFigures undo = measureUndo(work.path(), longFolder, longMatch, shortFolder, shortMatch, undos);

    out() << '\n' << "  " << QString().leftJustified(46) << QStringLiteral("median").rightJustified(10)
          << QStringLiteral("p90").rightJustified(10) << "  goal\n";
    out() << "1 an event made durable (" << durable.count << " each, " << durable.lineBytes
          << " bytes a line, alternate blocks of 50)\n";
    row(QStringLiteral("MatchJournal::record(), a point"), durable.journal);
    row(QStringLiteral("write + fdatasync of the same bytes"), durable.bare);
    out() << "  " << QStringLiteral("ratio of medians").leftJustified(46)
          << QStringLiteral("%1x").arg(durable.journal.median / durable.bare.median, 0, 'f', 2).rightJustified(10)
          << QString().rightJustified(10) << "  <= 1.2x\n";

    QStringList mix;
    for (auto it = longMatch.byType.cbegin(); it != longMatch.byType.cend(); ++it)
        mix << QStringLiteral("%1 %2").arg(it.value()).arg(QLatin1String(eventTypeName(it.key())));
    out() << "2 the match rebuilt from a journal of " << longMatch.events << " events, "
          << rebuild.journalBytes / 1024 << " KiB (" << mix.join(QStringLiteral(", ")) << "); " << rebuilds
          << " fresh controllers\n";
    row(QStringLiteral("open() + resume()"), rebuild.openResume, QStringLiteral("<= 5 ms"));
    row(QStringLiteral("  open(): reads the file, plays it back"), rebuild.open);
    row(QStringLiteral("  resume(): names, countdown, saves oru.ini"), rebuild.resume);
    row(QStringLiteral("the file read into memory alone"), rebuild.fileRead);
    row(QStringLiteral("JournalReading::read() alone"), rebuild.read);
    row(QStringLiteral("the events played through PlayedMatch alone"), rebuild.play);
    out() << "  rebuilt match " << (rebuild.sameMatch ? "is" : "IS NOT") << " the one written\n";

    out() << "3 undo of a point just played (" << undos << " each, alternate blocks of 20)\n";
    row(QStringLiteral("journal of %1 -> %2 events").arg(undo.longFrom).arg(undo.longTo), undo.longJournal,
        QStringLiteral("<= 1 ms"));
    row(QStringLiteral("journal of %1 -> %2 events").arg(undo.shortFrom).arg(undo.shortTo), undo.shortJournal,
        QStringLiteral("<= 1 ms"));
    out() << "  " << QStringLiteral("ratio of medians, long / short").leftJustified(46)
          << QStringLiteral("%1x").arg(undo.longJournal.median / undo.shortJournal.median, 0, 'f', 2)
                 .rightJustified(10)
          << '\n';
    row(QStringLiteral("of which one durable append: write + fdatasync"), undo.bare);
    row(QStringLiteral("CPU time of an undo, long journal"), undo.longCpu);
    row(QStringLiteral("CPU time of an undo, short journal"), undo.shortCpu);
    if (undo.misses)
        out() << "  " << undo.misses << " UNDOS DID NOT TAKE THE POINT BACK\n";
    out().flush();
    return rebuild.sameMatch && undo.misses == 0 ? 0 : 1;
}
