#include "scoreboard/shell/qtplatform.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include "scoreboard/settings_dialog/qtsettingsdialogservices.h"
#include "scoreboard/settings_dialog/settingsdialog.h"
#include "scoreboard/shell/boardedgeplacement.h"
#include "scoreboard/shell/deferrednotice.h"
#include "scoreboard/shell/operatorscreen.h"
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

QtPlatform::~QtPlatform()
{
    // Qt 6.4's sample cache deadlocks at process exit when a sound is still
    // being decoded: its destructor holds the cache lock while it waits for the
    // loader thread, which needs that lock to finish. Decoding takes
    // milliseconds, so let a sound that is still loading get there first.
    if (!m_sound)
        return;
    const QDeadlineTimer deadline(2000);
    while (m_sound->status() == QSoundEffect::Loading && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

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

void QtPlatform::playSound(const QString& path)
{
    if (!m_sound)
        m_sound = std::make_unique<QSoundEffect>();
    const QUrl source = QUrl::fromLocalFile(path);
    if (m_sound->source() != source)
        m_sound->setSource(source);
    m_sound->stop();
    m_sound->play();
}

void QtPlatform::runSettingsDialog(QWidget* parent, SettingsFile& settings, const QString& programFolder)
{
    QtSettingsDialogServices services;
    SettingsDialog dialog(settings, programFolder, services, parent);
    OperatorScreen keep(&dialog, parent);
    dialog.exec();
}
