// Prints a match's score sheet, or the results of a folder of matches,
// from the journals the board keeps:
//
//   oru_sheet JOURNAL -o SHEET.pdf
//   oru_sheet --results FOLDER -o RESULTS.csv|RESULTS.json
//
// Exit codes: 0 done, 1 bad arguments, 2 input unreadable, 3 output not
// written. Needs no display.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include "scoreboard/sheet/resultstable.h"
#include "scoreboard/sheet/scoresheet.h"

namespace {

enum Exit { Done = 0, BadArguments = 1, InputUnreadable = 2, OutputNotWritten = 3 };

const char* const Usage = "usage: oru_sheet JOURNAL -o SHEET.pdf\n"
                          "       oru_sheet --results FOLDER -o RESULTS.csv|RESULTS.json\n";

struct Arguments {
    QString input;
    QString output;
    bool results = false;
};

// False on anything but one input and one output.
bool parse(const QStringList& args, Arguments* parsed)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("-o") && i + 1 < args.size() && parsed->output.isEmpty())
            parsed->output = args[++i];
        else if (arg == QLatin1String("--results") && !parsed->results)
            parsed->results = true;
        else if (!arg.startsWith(QLatin1Char('-')) && parsed->input.isEmpty())
            parsed->input = arg;
        else
            return false;
    }
    const QString suffix = QFileInfo(parsed->output).suffix().toLower();
    const bool tableKind = suffix == QLatin1String("csv") || suffix == QLatin1String("json");
    return !parsed->input.isEmpty() && !parsed->output.isEmpty() && (!parsed->results || tableKind);
}

int writeSheet(const Arguments& args, QTextStream& err)
{
    QFile file(args.input);
    if (!file.open(QIODevice::ReadOnly)) {
        err << args.input << ": " << file.errorString() << '\n';
        return InputUnreadable;
    }
    const JournalReading reading = JournalReading::read(file.readAll());
    if (!reading.header && reading.events.isEmpty()) {
        err << args.input << ": no match in it\n";
        return InputUnreadable;
    }
    if (reading.skipped() > 0)
        err << args.input << ": " << reading.skippedText() << '\n';
    QString error;
    if (!ScoreSheet::writePdf(reading, args.output, &error)) {
        err << error << '\n';
        return OutputNotWritten;
    }
    return Done;
}

int writeResults(const Arguments& args, QTextStream& err)
{
    if (!QFileInfo(args.input).isDir() || !QDir(args.input).isReadable()) {
        err << args.input << ": not a folder that can be read\n";
        return InputUnreadable;
    }
    QStringList skipped;
    QString error;
    const bool written = ResultsTable::writeFolder(args.input, args.output, &skipped, &error);
    for (const QString& line : skipped)
        err << "skipped " << line << '\n';
    if (!written) {
        err << error << '\n';
        return OutputNotWritten;
    }
    return Done;
}

} // namespace

int main(int argc, char* argv[])
{
    // The sheet is drawn for a file, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    Arguments args;
    if (!parse(app.arguments(), &args)) {
        err << Usage;
        return BadArguments;
    }
    return args.results ? writeResults(args, err) : writeSheet(args, err);
}
