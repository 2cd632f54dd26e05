// Times printing a score sheet, the way oru_sheet and the board's menu
// print one: the journal read back, the sheet laid out, its text layer
// mended, the file replaced and on disk.
//
//   sheet_bench [--rounds N] [--keep FOLDER]
//
// The journal is three games of 30-29 (59 rallies each), the most a sheet
// ever holds. Prints the median and the slowest of N rounds, after one
// round to warm the font caches. --keep leaves the journal and its sheet
// in FOLDER, to look at.
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

#include "scoreboard/sheet/scoresheet.h"
#include "tests/sheet/samplematches.h"

namespace {

// Milliseconds for one sheet, journal bytes to durable file.
double timeOneSheet(const QByteArray& journal, const QString& path, QString* error)
{
    QElapsedTimer timer;
    timer.start();
    if (!ScoreSheet::writePdf(JournalReading::read(journal), path, error))
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("rounds"), QStringLiteral("Sheets to time."), QStringLiteral("N"), QStringLiteral("21")});
    parser.addOption(
        {QStringLiteral("keep"), QStringLiteral("Leave the journal and sheet here."), QStringLiteral("FOLDER")});
    parser.addHelpOption();
    parser.process(app);
    QTextStream out(stdout);
    const int rounds = std::max(1, parser.value(QStringLiteral("rounds")).toInt());

    QTemporaryDir scratch;
    const QString folder = parser.isSet(QStringLiteral("keep")) ? parser.value(QStringLiteral("keep")) : scratch.path();
    QDir().mkpath(folder);
    const QByteArray journal = SampleMatches::longestMatch();
    QFile kept(QDir(folder).filePath(QStringLiteral("match.jsonl")));
    if (kept.open(QIODevice::WriteOnly))
        kept.write(journal);
    const QString sheet = QDir(folder).filePath(QStringLiteral("sheet.pdf"));

    QString error;
    QList<double> times;
    for (int round = 0; round <= rounds; ++round) {
        const double ms = timeOneSheet(journal, sheet, &error);
        if (ms < 0) {
            out << "sheet not written: " << error << '\n';
            return 1;
        }
        if (round > 0)
            times << ms;
    }
    std::sort(times.begin(), times.end());
    out << "score sheet, 3 games of 30-29, " << rounds << " rounds: median "
        << QString::number(times[times.size() / 2], 'f', 1) << " ms, slowest " << QString::number(times.last(), 'f', 1)
        << " ms (budget 300 ms)\n";
    return 0;
}
