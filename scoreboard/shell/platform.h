#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;
class SettingsFile;

enum class MessageIcon { None, Information, Warning, Critical, Question };

// What the scoreboard asks of the desktop. The program runs the Qt
// implementation; tests answer in its place.
class Platform {
public:
    virtual ~Platform() = default;

    virtual QSize screenSize() const = 0;
    // The screen the board stands on, in desktop coordinates, as the
    // BoardScreen setting names it. A desktop of one screen has only that.
    virtual QRect screenGeometry(const QByteArray& choice) const
    {
        Q_UNUSED(choice);
        return QRect(QPoint(0, 0), screenSize());
    }
    virtual QString programFilePath() const = 0;
    // A modal box with an OK button; returns once the operator has closed it.
    // Only for an answer to something the operator opened by hand.
    virtual void showMessage(QWidget* parent, const QString& title, const QString& text, MessageIcon icon) = 0;
    // A box with an OK button that returns at once and stays until the
    // operator closes it. Everything the operator did not ask for (start-up
    // notices, a refused save, a failure a remote's command met) goes here:
    // a modal box would hold the board, and with it the remotes' and the web
    // pages' sockets, until someone clicks at the board.
    virtual void notify(QWidget* parent, const QString& title, const QString& text, MessageIcon icon) = 0;
    // A modal Yes/No question; true for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& title, const QString& text, MessageIcon icon) = 0;
    virtual void showAbout(QWidget* parent, const QString& text) = 0;
    // A modal box asking for a line of text; empty when the operator cancels.
    virtual QString askText(QWidget* parent, const QString& title, const QString& label) = 0;
    // Hands a document to the desktop's default application and returns at
    // once: false when the desktop would not take it (no program to hand it
    // to), so the caller can say where the document is instead.
    virtual bool openDocument(const QString& path) = 0;
    // The settings dialog, modal: returns once the operator has closed it,
    // whichever way.
    virtual void runSettingsDialog(QWidget* parent, SettingsFile& settings, const QString& programFolder) = 0;
    // Starts playing a WAV file and returns at once; nothing waits for its end.
    virtual void playSound(const QString& path) = 0;
};
