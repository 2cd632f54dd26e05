// What the board's paints cost, as ratios to a plain QLabel of the same box
// painted in the same run:
//
//   paint_bench [--rounds N] [--screens 1366x768,3840x2160]
//
// For each screen the real scoreboard window fills it offscreen. A point's
// repaint: side A's points change (one digit, then two) and the points label
// is repainted, against a QLabel in the same place, font and colour. A
// countdown tick: the running break counts one second and the window paints
// what changed, against a QLabel the size of the countdown counting down.
// Both are measured as the thread's CPU time, so that other processes taking
// the CPU on a busy machine do not count.
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "scoreboard/display/boardlabel.h"
#include "scoreboard/display/boardview.h"
#include "scoreboard/shell/platform.h"
#include "scoreboard/shell/scoreboardwindow.h"
#include "scoreboard/timing/countdownlabel.h"
#include "ui/fonts.h"
#include "ui/glyphpictures.h"

namespace {

// The desktop for a run without an operator: the chosen screen, a program
// folder whose oru.ini fills it, and no box ever waiting for a click.
class BenchDesktop : public Platform {
public:
    explicit BenchDesktop(QSize screen)
        : m_screen(screen)
    {
        QFile ini(m_folder.filePath(QStringLiteral("oru.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[SYSTEM]\nFillScreen=1\n");
    }
    QSize screenSize() const override { return m_screen; }
    QString programFilePath() const override { return m_folder.filePath(QStringLiteral("qsoru")); }
    void showMessage(QWidget*, const QString&, const QString&, MessageIcon) override { }
    bool askYesNo(QWidget*, const QString&, const QString&, MessageIcon) override { return false; }
    void showAbout(QWidget*, const QString&) override { }
    void notify(QWidget*, const QString&, const QString&, MessageIcon) override { }
    QString askText(QWidget*, const QString&, const QString&) override { return {}; }
    bool openDocument(const QString&) override { return false; }
    void runSettingsDialog(QWidget*, SettingsFile&, const QString&) override { }
    void playSound(const QString&) override { }

private:
    QSize m_screen;
    QTemporaryDir m_folder;
};

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct Samples {
    QVector<qint64> ns;
    double percentileMs(double q) const
    {
        QVector<qint64> sorted = ns;
        std::sort(sorted.begin(), sorted.end());
        const int rank = std::max(1, int(std::ceil(q * sorted.size())));
        return sorted[rank - 1] / 1e6;
    }
};

// A plain label in a window of its own, where the board's element stands.
struct PlainLabel {
    PlainLabel(const QWidget* element, const QFont& font, const QColor& color)
    {
        window.setAutoFillBackground(true);
        window.setPalette(QPalette(Qt::black));
        window.resize(element->window()->size());
        label = new QLabel(&window);
        label->setGeometry(QRect(element->mapTo(element->window(), QPoint()), element->size()));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(font);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, color);
        label->setPalette(p);
        window.show();
        // Exposed, so that a repaint really paints.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    QWidget window;
    QLabel* label = nullptr;
};

template <class F> qint64 cpuNs(F&& work)
{
    const qint64 start = threadCpuNs();
    work();
    return threadCpuNs() - start;
}

void report(QTextStream& out, const char* what, const Samples& board, const Samples& plain)
{
    out << QStringLiteral("  %1 board median %2 ms p99 %3 ms | QLabel median %4 ms p99 %5 ms | ratio %6\n")
               .arg(QString::fromLatin1(what), -22)
               .arg(board.percentileMs(0.5), 0, 'f', 3)
               .arg(board.percentileMs(0.99), 0, 'f', 3)
               .arg(plain.percentileMs(0.5), 0, 'f', 3)
               .arg(plain.percentileMs(0.99), 0, 'f', 3)
               .arg(board.percentileMs(0.5) / plain.percentileMs(0.5), 0, 'f', 2);
}

void benchPoints(QTextStream& out, ScoreboardWindow& window, int rounds)
{
    auto* board = window.findChild<BoardView*>();
    auto* points = window.findChild<BoardLabel*>(QStringLiteral("S1"));
    PlainLabel plain(points, points->font(), points->textColor());
    for (const auto& [what, first] :
        {std::pair<const char*, int>{"point, one digit:", 0}, {"point, two digits:", 10}}) {
        Samples ours;
        Samples label;
        for (int i = 0; i < rounds; ++i) {
            const int score = first + i % 10;
            ours.ns << cpuNs([&] {
                board->showPoints(Side::A, score);
                points->repaint();
            });
            label.ns << cpuNs([&] {
                plain.label->setText(QString::number(score));
                plain.label->repaint();
            });
        }
        report(out, what, ours, label);
    }
}

void benchCountdown(QTextStream& out, ScoreboardWindow& window, int rounds)
{
    auto* countdown = window.findChild<CountdownLabel*>(QStringLiteral("timer"));
    Breaks& breaks = window.breaks();
    breaks.askFor(BreakKind::Interval);
    QApplication::processEvents();
    PlainLabel plain(countdown, countdown->font(), countdown->fontColor());
    Samples ours;
    Samples label;
    int left = breaks.secondsLeft();
    for (int i = 0; i < rounds; ++i) {
        if (left <= 2) {
            breaks.end();
            breaks.askFor(BreakKind::Interval);
            QApplication::processEvents();
            left = breaks.secondsLeft();
        }
        ours.ns << cpuNs([&] {
            breaks.tick();
            QApplication::processEvents();
        });
        --left;
        const QString text = CountdownLabel::minutesText(left / 60, left % 60);
        label.ns << cpuNs([&] {
            plain.label->setText(text);
            QApplication::processEvents();
        });
    }
    breaks.end();
    report(out, "countdown tick:", ours, label);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("Paints measured per case."), QStringLiteral("N"),
        QStringLiteral("400")});
    parser.addOption({QStringLiteral("screens"), QStringLiteral("Screens to fill, WxH,WxH."), QStringLiteral("LIST"),
        QStringLiteral("1366x768,3840x2160")});
    parser.process(app);
    const int rounds = qMax(20, parser.value(QStringLiteral("rounds")).toInt());
    installFontSubstitutions();

    QTextStream out(stdout);
    for (const QString& screen : parser.value(QStringLiteral("screens")).split(QLatin1Char(','))) {
        const QStringList wh = screen.split(QLatin1Char('x'));
        if (wh.size() != 2)
            continue;
        BenchDesktop desktop(QSize(wh.at(0).toInt(), wh.at(1).toInt()));
        QElapsedTimer startUp;
        startUp.start();
        const int picturesBefore = GlyphPictures::picturesDrawn();
        ScoreboardWindow window(desktop);
        window.show();
        QApplication::processEvents();
        out << screen
            << QStringLiteral(" (board drawn at %1x; start-up and first paint %2 ms, %3 pictures of digits drawn)\n")
                   .arg(window.findChild<BoardView*>()->scale(), 0, 'f', 3)
                   .arg(startUp.elapsed())
                   .arg(GlyphPictures::picturesDrawn() - picturesBefore);
        benchPoints(out, window, rounds);
        benchCountdown(out, window, rounds);
        out.flush();
    }
    return 0;
}
