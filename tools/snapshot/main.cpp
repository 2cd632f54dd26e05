// Renders the scoreboard window in a chosen state to a PNG, without a display:
//
//   board_snapshot OUT.png [SCREEN] [SCRIPT] [LINGER_MS]
//
// SCREEN is the screen's WIDTHxHEIGHT, such as 1920x1080; a bare 1024 or
// 1366 means WIDTH x 768. The board fills it when the oru.ini beside the
// tool says FillScreen=1.
// SCRIPT plays commands through the window's own actions, each letter
// optionally preceded by a count: a/b point to A/B, A/B point off A/B,
// f switch serve, j next game, r reset all, x end the running break,
// t one tick of the countdown, e change ends, n the network command (the
// remote server, and the web pages when oru.ini names a WebPort), q show the
// phone remote's address as a QR code, s open the settings dialog and
// confirm it without touching anything, w make oru.ini read-only so the saves
// that follow are refused, u undo, y/Y a yellow card to A/B, k/K a red card
// to A/B, p suspend play, P resume it, d B retires. "11ax10a15bjx5a3b" is game 2 at 5-3;
// "10a10b1a5t" shows a technical timeout five seconds in;
// "11ax10ajx11ax10ajwr" a reset all the file refused after a finished match.
// LINGER_MS keeps the event loop running that long after the script, so a
// break-end sound the script set off can be heard (and recorded) to its end.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include "scoreboard/settings/settingsfile.h"
#include "scoreboard/settings_dialog/qtsettingsdialogservices.h"
#include "scoreboard/settings_dialog/settingsdialog.h"
#include "scoreboard/shell/qtplatform.h"
#include "scoreboard/shell/scoreboardwindow.h"
#include "scoreboard/timing/countdownlabel.h"
#include "ui/fonts.h"
#include "ui/qttranslations.h"

namespace {

// The real desktop, but with the chosen screen, no modal boxes waiting, and
// a program folder of its own: a copy of the tool's oru.ini and break sound
// (when they lie beside the tool), so a script's saves never reach them.
class SnapshotPlatform : public QtPlatform {
public:
    explicit SnapshotPlatform(QSize screen)
        : m_screen(screen)
    {
        const QDir toolFolder(QCoreApplication::applicationDirPath());
        for (const QString& name : {QStringLiteral("oru.ini"), QStringLiteral("暂停结束.wav")})
            QFile::copy(toolFolder.filePath(name), m_folder.filePath(name));
    }
    QSize screenSize() const override { return m_screen; }
    QRect screenGeometry(const QByteArray&) const override { return QRect(QPoint(), m_screen); }
    QString programFilePath() const override { return m_folder.filePath(QStringLiteral("qsoru")); }
    void showMessage(QWidget*, const QString& title, const QString& text, MessageIcon) override
    {
        QTextStream(stderr) << title << ": " << text << '\n';
    }
    bool askYesNo(QWidget*, const QString&, const QString&, MessageIcon) override { return true; }
    void notify(QWidget*, const QString& title, const QString& text, MessageIcon) override
    {
        QTextStream(stderr) << title << ": " << text << '\n';
    }
    // The real dialog, confirmed at once as an operator would who changed
    // nothing.
    void runSettingsDialog(QWidget* parent, SettingsFile& settings, const QString& programFolder) override
    {
        QtSettingsDialogServices services;
        SettingsDialog dialog(settings, programFolder, services, parent);
        dialog.show();
        dialog.findChild<QPushButton*>(QStringLiteral("text"))->click();
    }

private:
    QSize m_screen;
    QTemporaryDir m_folder;
};

const char* commandFor(QChar c)
{
    switch (c.unicode()) {
    case 'a': return "Act_A_inc";
    case 'b': return "Act_B_inc";
    case 'A': return "Act_A_dec";
    case 'B': return "Act_B_dec";
    case 'f': return "Action_fqq";
    case 'j': return "Action_NextJu";
    case 'x': return "Action_rest";
    case 'e': return "Action_ChangeEnds";
    case 'n': return "Action_net";
    case 'u': return "Action_Undo";
    case 'y': return "Action_YellowA";
    case 'Y': return "Action_YellowB";
    case 'k': return "Action_RedA";
    case 'K': return "Action_RedB";
    case 'p': return "Action_Suspend";
    case 'P': return "Action_Resume";
    case 'd': return "Action_RetiredB";
    }
    return nullptr;
}

bool play(ScoreboardWindow& window, const QString& script)
{
    int count = 0;
    for (QChar c : script) {
        if (c.isDigit()) {
            count = count * 10 + c.digitValue();
            continue;
        }
        const int times = count > 0 ? count : 1;
        count = 0;
        if (c == QLatin1Char('r')) {
            window.confirmResetAll();
            continue;
        }
        if (c == QLatin1Char('w')) {
            QFile ini(window.settings().path());
            if (!ini.exists() && ini.open(QIODevice::WriteOnly))
                ini.close();
            ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
            continue;
        }
        if (c == QLatin1Char('s')) {
            for (int i = 0; i < times; ++i)
                window.openSettings();
            continue;
        }
        if (c == QLatin1Char('q')) {
            window.showWebAddress();
            continue;
        }
        if (c == QLatin1Char('t')) {
            for (int i = 0; i < times; ++i)
                window.breaks().tick();
            continue;
        }
        const char* name = commandFor(c);
        if (!name) {
            if (!c.isSpace()) {
                QTextStream(stderr) << "unknown command letter: " << c << '\n';
                return false;
            }
            continue;
        }
        QAction* action = window.findChild<QAction*>(QString::fromLatin1(name));
        for (int i = 0; i < times; ++i)
            action->trigger();
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Shuttlemark"));
    QtPlatform::setSoundModuleFolder(QStringLiteral(SHUTTLEMARK_SOUND_MODULE_DIR));
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: board_snapshot OUT.png [1024|1366|WIDTHxHEIGHT] [SCRIPT] [LINGER_MS]\n";
        return 2;
    }
    installFontSubstitutions();
    installQtChineseTranslations(app);
    const QStringList screen = (args.size() > 2 ? args.at(2) : QStringLiteral("1366")).split(QLatin1Char('x'));
    const int height = screen.size() > 1 ? screen.at(1).toInt() : 768;
    SnapshotPlatform platform(QSize(screen.at(0).toInt(), height));
    ScoreboardWindow window(platform);
    window.show();
    if (args.size() > 3 && !play(window, args.at(3)))
        return 2;
    QApplication::processEvents();
    if (args.size() > 4) {
        QEventLoop linger;
        QTimer::singleShot(args.at(4).toInt(), &linger, &QEventLoop::quit);
        linger.exec();
    }
    if (!window.grab().save(args.at(1))) {
        QTextStream(stderr) << "cannot write " << args.at(1) << '\n';
        return 1;
    }
    return 0;
}
