#include "scoreboard/shell/qtplatform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QLibrary>
#include <QMessageBox>
#include <QScreen>
#include <QInputDialog>
#include <QTimer>
#include <QUrl>

#include "scoreboard/settings_dialog/qtsettingsdialogservices.h"
#include "scoreboard/settings_dialog/settingsdialog.h"
#include "scoreboard/shell/boardedgeplacement.h"
#include "scoreboard/shell/deferrednotice.h"
#include "scoreboard/shell/operatorscreen.h"
#include "scoreboard/shell/qtplatformsound.h"
#include "scoreboard/shell/screenchoice.h"

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QtPlatform::QtPlatform() = default;

// The player waits for a sound still loading itself; its module stays loaded.
QtPlatform::~QtPlatform() = default;

QSize QtPlatform::screenSize() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

QString QtPlatform::programFilePath() const
{
    return QCoreApplication::applicationFilePath();
}

QRect QtPlatform::screenGeometry(const QByteArray& choice) const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QStringList names;
    for (const QScreen* screen : screens)
        names << screen->name();
    const int index = chosenScreenIndex(choice, names, int(screens.indexOf(QGuiApplication::primaryScreen())));
    return index >= 0 && index < screens.size() ? screens.at(index)->geometry() : QRect();
}

void QtPlatform::showMessage(QWidget* parent, const QString& title, const QString& text, MessageIcon icon)
{
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, parent);
    OperatorScreen keep(&box, parent);
    BoardEdgePlacement offScore(&box, parent);
    box.exec();
}

bool QtPlatform::askYesNo(QWidget* parent, const QString& title, const QString& text, MessageIcon icon)
{
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Yes | QMessageBox::No, parent);
    OperatorScreen keep(&box, parent);
    BoardEdgePlacement offScore(&box, parent);
    return box.exec() == QMessageBox::Yes;
}

void QtPlatform::showAbout(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(), text, QMessageBox::Ok, parent);
    OperatorScreen keep(&box, parent);
    BoardEdgePlacement offScore(&box, parent);
    box.exec();
}

void QtPlatform::notify(QWidget* parent, const QString& title, const QString& text, MessageIcon icon)
{
    auto* box = new QMessageBox(boxIcon(icon), title, text, QMessageBox::Ok, parent);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // A notice left open never keeps the program running once the board is
    // closed, and asks the desktop to leave the keyboard with the board, so
    // the shortcuts go on scoring while it stands there.
    box->setAttribute(Qt::WA_QuitOnClose, false);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    // Shown once the board is drawn, so a start-up notice opens over the
    // board instead of before it.
    new DeferredNotice(box, parent, [box, parent] {
        (new OperatorScreen(box, parent))->setParent(box);
        (new BoardEdgePlacement(box, parent))->setParent(box);
        box->show();
    });
}

bool QtPlatform::openDocument(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

namespace {

// Where the module is looked for; beside the program unless a test says.
QString& soundModuleFolder()
{
    static QString folder;
    return folder;
}

// The module beside the program, as it is shipped, and nowhere else: a
// library loaded from anywhere the program does not own would run code
// anyone could put there.
std::unique_ptr<SoundPlayer> loadSoundPlayer()
{
    const QString folder
        = soundModuleFolder().isEmpty() ? QCoreApplication::applicationDirPath() : soundModuleFolder();
    const QString file = QDir(folder).filePath(QStringLiteral(SHUTTLEMARK_SOUND_MODULE));
    // Never unloaded: the player's code must outlive the player.
    QLibrary module(file);
    if (const auto create = reinterpret_cast<CreateSoundPlayer>(module.resolve(SHUTTLEMARK_SOUND_PLAYER_ENTRY)))
        return std::unique_ptr<SoundPlayer>(create());
    qWarning("No break-end sound: %s", qPrintable(module.errorString()));
    return nullptr;
}

} // namespace

void QtPlatform::setSoundModuleFolder(const QString& folder)
{
    soundModuleFolder() = folder;
}

void QtPlatform::playSound(const QString& path)
{
    if (!m_sound && !m_soundModuleTried) {
        m_soundModuleTried = true;
        m_sound = loadSoundPlayer();
    }
    if (m_sound)
        m_sound->play(path);
}

void QtPlatform::runSettingsDialog(QWidget* parent, SettingsFile& settings, const QString& programFolder)
{
    QtSettingsDialogServices services;
    SettingsDialog dialog(settings, programFolder, services, parent);
    OperatorScreen keep(&dialog, parent);
    dialog.exec();
}

QString QtPlatform::askText(QWidget* parent, const QString& title, const QString& label)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, QString(), &ok);
    return ok ? text : QString();
}
