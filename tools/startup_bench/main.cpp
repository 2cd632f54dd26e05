// How long the real qsoru takes from its start to its first frame, and the
// most memory it has held by then, against two plain Qt programs started the
// same way in the same run: an empty window (a QWidget shown), and a window
// showing one line of Chinese and Latin text (a QLabel in the board's CJK face
// at a large size), which pays for the font system as every program that
// draws text does:
//
//   startup_bench [--runs N] [--qsoru PATH] [--screen WIDTHxHEIGHT]
//
// The three programs are started in turn, N times each, the first of each
// round rotating, after one start of each that is not counted (it fills the
// disk cache). Both run on the platform QT_QPA_PLATFORM names (under Xvfb:
// xcb), or offscreen on a screen of the size given when it names none.
//
// The first frame is the first time Qt's widget repaint manager hands a
// window's pixels to the platform (its "Flushing … of …" message, category
// qt.widgets.painting): the moment the window has something to show, found in
// Qt itself and the same for every program, so none needs a hook. The
// category's other messages are printed too; the count is reported, as their
// cost falls on the program with the more widgets.
//
// qsoru runs from a temporary folder of its own, on a copy of the starter
// oru.ini with ServerAtStart=0 and WebPort=0, so it opens no port; the copy is
// made anew before each start, so every start reads the same file.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <optional>
#include <signal.h>

namespace {

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

struct Start {
    double milliseconds = 0;
    double maxResidentMegabytes = 0;
    int paintMessages = 0;
    QString firstWindow;
};

struct Program {
    QString name;
    QString path;
    QString folder;
    QList<Start> starts;
};

// The top of the resident set so far (VmHWM), read while the process lives.
double maxResidentMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression hwm(QStringLiteral("^VmHWM:\\s*(\\d+) kB"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = hwm.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : 0;
}

// The widget named in a "Flushing QRegion(…) of ScoreboardWindow(0x…)" line,
// or nothing for the category's other messages.
std::optional<QString> flushedWindow(const QByteArray& line)
{
    static const QRegularExpression flushing(QStringLiteral("Flushing Q\\S*\\(.*\\) of (\\w+)"));
    const QRegularExpressionMatch match = flushing.match(QString::fromUtf8(line));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QProcessEnvironment environmentFor(const QString& platform, const QString& runtimeFolder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting=true"));
    env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{category}: %{message}"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    return env;
}

// Starts the program and waits for its first frame; the process is killed
// then, which loses nothing: its folder is written anew before each start.
std::optional<Start> startOnce(const Program& program, const QProcessEnvironment& env, QString* error)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(program.folder);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);
    Start start;
    QElapsedTimer clock;
    clock.start();
    process.start(program.path, {});
    if (!process.waitForStarted(10000)) {
        *error = process.errorString();
        return std::nullopt;
    }
    bool painted = false;
    while (!painted && process.waitForReadyRead(30000)) {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine();
            if (!line.startsWith("qt.widgets.painting:"))
                continue;
            ++start.paintMessages;
            if (const std::optional<QString> window = flushedWindow(line)) {
                start.milliseconds = clock.nsecsElapsed() / 1e6;
                start.maxResidentMegabytes = maxResidentMegabytes(process.processId());
                start.firstWindow = *window;
                painted = true;
                break;
            }
        }
    }
    if (process.state() != QProcess::NotRunning)
        ::kill(pid_t(process.processId()), SIGKILL);
    process.waitForFinished(10000);
    if (!painted) {
        *error = QStringLiteral("no first frame within 30 s (%1)").arg(process.errorString());
        return std::nullopt;
    }
    return start;
}

// The starter oru.ini with the remote server and the web pages off.
QByteArray boardIni(const QByteArray& starter)
{
    QList<QByteArray> lines = starter.split('\n');
    for (QByteArray& line : lines) {
        if (line.startsWith("ServerAtStart="))
            line = "ServerAtStart=0";
        else if (line.startsWith("WebPort="))
            line = "WebPort=0";
    }
    return lines.join('\n');
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    if (n == 0)
        return 0;
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QList<double> field(const QList<Start>& starts, double Start::*member)
{
    QList<double> values;
    for (const Start& s : starts)
        values.append(s.*member);
    return values;
}

void printProgram(const Program& program)
{
    const QList<double> times = field(program.starts, &Start::milliseconds);
    const QList<double> memory = field(program.starts, &Start::maxResidentMegabytes);
    int paintMessages = 0;
    for (const Start& s : program.starts)
        paintMessages = std::max(paintMessages, s.paintMessages);
    out() << QStringLiteral("%1: first frame median %2 ms (min %3, max %4), max RSS median %5 MB; "
                            "first window %6, %7 painting messages before it")
                 .arg(program.name, -14)
                 .arg(median(times), 0, 'f', 1)
                 .arg(*std::min_element(times.begin(), times.end()), 0, 'f', 1)
                 .arg(*std::max_element(times.begin(), times.end()), 0, 'f', 1)
                 .arg(median(memory), 0, 'f', 1)
                 .arg(program.starts.first().firstWindow)
                 .arg(paintMessages)
          << Qt::endl;
}

bool parseScreen(const QString& text, QSize* size)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return false;
    *size = QSize(parts[0].toInt(), parts[1].toInt());
    return size->width() > 0 && size->height() > 0;
}

// The platform both programs run on: the caller's, or an offscreen screen of
// the chosen size.
QString platformFor(const QSize& screen, const QString& folder)
{
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!chosen.isEmpty())
        return chosen;
    const QString config = folder + QStringLiteral("/screen.json");
    writeFile(config, QStringLiteral(R"({"screens":[{"width":%1,"height":%2}]})")
                          .arg(screen.width())
                          .arg(screen.height())
                          .toUtf8());
    return QStringLiteral("offscreen:configfile=") + config;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Start-up of qsoru against a plain Qt window, in one run."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Starts of each program."),
        QStringLiteral("N"), QStringLiteral("10"));
    const QCommandLineOption qsoruOption(QStringLiteral("qsoru"), QStringLiteral("The qsoru to start."),
        QStringLiteral("PATH"), QStringLiteral(QSORU_PATH));
    const QCommandLineOption screenOption(QStringLiteral("screen"),
        QStringLiteral("The offscreen screen, when QT_QPA_PLATFORM names no platform."),
        QStringLiteral("WIDTHxHEIGHT"), QStringLiteral("1366x768"));
    parser.addOptions({runsOption, qsoruOption, screenOption});
    parser.process(app);

    const int runs = parser.value(runsOption).toInt();
    QSize screen;
    if (runs < 1 || !parseScreen(parser.value(screenOption), &screen)) {
        out() << "startup_bench: --runs wants a positive count, --screen WIDTHxHEIGHT" << Qt::endl;
        return 2;
    }
    QTemporaryDir temp;
    const QString boardFolder = temp.filePath(QStringLiteral("board"));
    const QString plainFolder = temp.filePath(QStringLiteral("plain"));
    QDir().mkpath(boardFolder);
    QDir().mkpath(plainFolder);
    const QString starterFolder = QStringLiteral(STARTER_FOLDER);
    QFile starterIni(starterFolder + QStringLiteral("/oru.ini"));
    const QString board = boardFolder + QStringLiteral("/qsoru");
    // The board takes its oru.ini and sound from the folder it lies in.
    if (!starterIni.open(QIODevice::ReadOnly) || !QFile::copy(parser.value(qsoruOption), board)) {
        out() << "startup_bench: cannot copy " << parser.value(qsoruOption) << " and " << starterIni.fileName()
              << Qt::endl;
        return 1;
    }
    QFile::copy(starterFolder + QStringLiteral("/暂停结束.wav"), boardFolder + QStringLiteral("/暂停结束.wav"));
    const QByteArray ini = boardIni(starterIni.readAll());

    const QString platform = platformFor(screen, temp.path());
    const QProcessEnvironment env = environmentFor(platform, temp.path());
    Program plain{QStringLiteral("plain window"), QStringLiteral(PLAIN_WINDOW_PATH), plainFolder, {}};
    Program textWindow{QStringLiteral("text window"), QStringLiteral(TEXT_WINDOW_PATH), plainFolder, {}};
    Program qsoru{QStringLiteral("qsoru"), board, boardFolder, {}};
    out() << "platform " << platform.section(QLatin1Char(':'), 0, 0) << ", " << runs << " starts each"
          << Qt::endl;

    // Run −1 fills the disk cache and is not counted. Each program goes first
    // in every third round, so none always runs on a machine the others warmed.
    for (int run = -1; run < runs; ++run) {
        Program* order[3] = {&plain, &qsoru, &textWindow};
        std::rotate(order, order + (run + 3) % 3, order + 3);
        for (Program* program : order) {
            if (program == &qsoru && !writeFile(boardFolder + QStringLiteral("/oru.ini"), ini)) {
                out() << "startup_bench: cannot write the board's oru.ini" << Qt::endl;
                return 1;
            }
            QString error;
            const std::optional<Start> start = startOnce(*program, env, &error);
            if (!start) {
                out() << "startup_bench: " << program->name << ": " << error << Qt::endl;
                return 1;
            }
            if (run >= 0)
                program->starts.append(*start);
        }
    }

    printProgram(plain);
    printProgram(textWindow);
    printProgram(qsoru);
    for (const Program* reference : {&plain, &textWindow}) {
        const auto ratio = [&](double Start::*member) {
            return median(field(qsoru.starts, member)) / median(field(reference->starts, member));
        };
        out() << QStringLiteral("ratio qsoru / %1: first frame %2x, max RSS %3x")
                     .arg(reference->name)
                     .arg(ratio(&Start::milliseconds), 0, 'f', 2)
                     .arg(ratio(&Start::maxResidentMegabytes), 0, 'f', 2)
              << Qt::endl;
    }
    return 0;
}
