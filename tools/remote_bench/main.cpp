// How fast the scoreboard obeys its remote control:
//
//   remote_bench [--rounds N] [--warm-up N] [--burst N] [--bursts N]
//                [--save-every-point] [--saves N]
//
// The real scoreboard window runs offscreen with its server on 127.0.0.1; a
// client on a second thread logs in as the remote control does and sends
// commands. Latency: one command at a time, from the moment the client hands
// it to its socket until side A's points label holds the new figure, and
// until that figure has been painted. Throughput: commands sent back to back,
// counted as the label changes; none may go missing. The link must live
// through it all: if it drops, the bench says when and stops. With --save-every-point
// the board saves the match after each command, as SaveEveryPoint=1 makes it
// do; the save itself is then timed against one atomic write of its bytes.
#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include <algorithm>
#include <cmath>

#include "protocol/messageids.h"
#include "tools/remote_bench/remotebench.h"

namespace {

// Nearest rank: the smallest sample with at least the fraction q at or below it.
double percentileUs(QVector<qint64> samples, double q)
{
    std::sort(samples.begin(), samples.end());
    const int rank = std::max(1, int(std::ceil(q * samples.size())));
    return samples[rank - 1] / 1000.0;
}

void printLatency(QTextStream& out, const char* what, const QVector<qint64>& samples)
{
    out << QStringLiteral("  %1: median %2 us, p99 %3 us, min %4 us, max %5 us\n")
               .arg(QString::fromLatin1(what), -22)
               .arg(percentileUs(samples, 0.5), 0, 'f', 1)
               .arg(percentileUs(samples, 0.99), 0, 'f', 1)
               .arg(percentileUs(samples, 0.0), 0, 'f', 1)
               .arg(percentileUs(samples, 1.0), 0, 'f', 1);
    // A handful of stragglers is the machine's doing (another process got the
    // CPU); many of them would be the board's.
    const auto slow = std::count_if(samples.cbegin(), samples.cend(), [](qint64 ns) { return ns >= 10'000'000; });
    if (slow > 0)
        out << "    " << slow << " of " << samples.size() << " at 10 ms or more\n";
}

int intOption(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    return ok && value > 0 ? value : 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // The board needs no display; a real one would only add its own noise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Remote link latency and throughput on the real scoreboard."));
    parser.addHelpOption();
    const QCommandLineOption roundsOption(
        QStringLiteral("rounds"), QStringLiteral("Timed commands."), QStringLiteral("N"), QStringLiteral("10000"));
    const QCommandLineOption warmUpOption(QStringLiteral("warm-up"), QStringLiteral("Untimed commands first."),
        QStringLiteral("N"), QStringLiteral("500"));
    const QCommandLineOption burstOption(
        QStringLiteral("burst"), QStringLiteral("Commands per burst."), QStringLiteral("N"), QStringLiteral("50000"));
    const QCommandLineOption burstsOption(
        QStringLiteral("bursts"), QStringLiteral("Bursts in a row."), QStringLiteral("N"), QStringLiteral("3"));
    const QCommandLineOption savingOption(
        QStringLiteral("save-every-point"), QStringLiteral("The board saves the match after every command."));
    const QCommandLineOption savesOption(QStringLiteral("saves"),
        QStringLiteral("Timed match saves, each beside one atomic write of the same bytes."), QStringLiteral("N"),
        QStringLiteral("2000"));
    parser.addOptions({roundsOption, warmUpOption, burstOption, burstsOption, savingOption, savesOption});
    parser.process(app);
    const int rounds = intOption(parser, roundsOption);
    // Point and undo alternate: an even total leaves the label at "0" for the bursts.
    int warmUp = intOption(parser, warmUpOption);
    warmUp += (rounds + warmUp) % 2;
    const int burst = intOption(parser, burstOption);
    const int bursts = intOption(parser, burstsOption);
    if (rounds == 0 || burst < 2 || bursts == 0) {
        QTextStream(stderr) << "rounds, burst (at least 2) and bursts must be positive numbers\n";
        return 2;
    }

    QTextStream out(stdout);
    RemoteBench bench;
    QString error;
    const bool saving = parser.isSet(savingOption);
    if (!bench.start(saving, &error)) {
        QTextStream(stderr) << "remote_bench: " << error << '\n';
        return 1;
    }
    const QString buildType = QStringLiteral(SHUTTLEMARK_BUILD_TYPE);
    out << "remote_bench (build type " << (buildType.isEmpty() ? QStringLiteral("none") : buildType) << ", Qt "
        << qVersion() << ", platform " << QGuiApplication::platformName() << ")\n"
        << "  board: real ScoreboardWindow on the main thread, server on 127.0.0.1:" << bench.port() << '\n'
        << "  client: MessageChannel on a second thread, paired with the board's code, presenting \"" << RemoteAppName
        << "\"\n"
        << "  saving: " << (saving ? "after every command (SaveEveryPoint=1)" : "only next game and reset all") << '\n';

    out << "\nlatency, " << rounds << " commands one at a time (" << warmUp << " untimed first):\n";
    out.flush();
    const LatencyFigures latency = bench.measureLatency(warmUp, rounds);
    if (!latency.failure.isEmpty()) {
        out << "  FAILED: " << latency.failure << '\n';
        return 1;
    }
    printLatency(out, "sent -> command done", latency.textSet);
    printLatency(out, "sent -> paint begun", latency.paintBegun);
    printLatency(out, "sent -> text painted", latency.painted);

    const int saves = intOption(parser, savesOption);
    if (saves > 0) {
        const SaveFigures save = bench.measureSave(saves);
        if (save.save.isEmpty()) {
            out << "  FAILED: the settings file could not be written\n";
            return 1;
        }
        out << "\nsave, " << saves << " match saves of " << save.bytes
            << " bytes, each beside one atomic write of them:\n";
        printLatency(out, "match save", save.save);
        printLatency(out, "one atomic write", save.atomicWrite);
        out << QStringLiteral("  save / atomic write: median %1x, p99 %2x\n")
                   .arg(percentileUs(save.save, 0.5) / percentileUs(save.atomicWrite, 0.5), 0, 'f', 2)
                   .arg(percentileUs(save.save, 0.99) / percentileUs(save.atomicWrite, 0.99), 0, 'f', 2);
        out << "  link: " << (bench.linkDropped().isEmpty() ? QStringLiteral("alive") : bench.linkDropped()) << '\n';
    }

    bool allCounted = true;
    for (int b = 1; b <= bursts && bench.linkDropped().isEmpty(); ++b) {
        const BurstFigures f = bench.measureBurst(burst);
        // What a dropped link kept from the board is not lost to it: the
        // drop is said once below, with the stage it happened in.
        if (!bench.linkDropped().isEmpty()) {
            if (f.executed > 0)
                out << "\nburst " << b << ": " << f.sent << " commands back to back, " << f.executed
                    << " executed before the link dropped\n";
            break;
        }
        const int lost = f.sent - f.executed;
        const double seconds = f.elapsedNs / 1e9;
        out << "\nburst " << b << ": " << f.sent << " commands back to back\n"
            << "  executed " << f.executed << ", label changes " << f.changes << ", lost " << lost << ", final label \""
            << f.finalText << "\"\n";
        if (f.changes > 0 && seconds > 0)
            out << QStringLiteral("  %1 ms, %2 commands/s\n")
                       .arg(seconds * 1000, 0, 'f', 1)
                       .arg(f.changes / seconds, 0, 'f', 0);
        allCounted = allCounted && lost == 0 && f.changes == f.sent && f.finalText == QStringLiteral("0");
    }
    if (bench.boxes() > 0)
        out << "\nthe board raised " << bench.boxes() << " message box(es); see above\n";
    if (!bench.linkDropped().isEmpty()) {
        out << "\nLINK DROPPED: " << bench.linkDropped() << '\n';
        return 1;
    }
    out << (allCounted ? "\nevery command counted\n" : "\nCOMMANDS WENT MISSING\n");
    return allCounted && bench.boxes() == 0 ? 0 : 1;
}
