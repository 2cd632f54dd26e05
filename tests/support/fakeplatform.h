#pragma once

#include <QStringList>
#include <QTemporaryDir>
#include <functional>

#include "scoreboard/shell/platform.h"

// Stands in for the desktop: a chosen screen, a program folder of its own
// (a fresh empty one unless given), message boxes that record their text and
// answer as told. Every box is recorded in order, modal or not; modalCalls
// counts every call that would have held the board until a click.
class FakePlatform : public Platform {
public:
    explicit FakePlatform(QSize screen = QSize(1366, 768), QString programFolder = QString());

    QTemporaryDir ownFolder;
    QSize screen;
    QString programFile;
    bool answerYes = true;

    struct Message {
        QString title;
        QString text;
        MessageIcon icon;
        bool modal;
    };
    QList<Message> messages;
    QStringList questions;
    QStringList abouts;
    // The texts of the notices with the error icon.
    QStringList errors;
    int modalCalls = 0;
    QStringList openedDocuments;
    QStringList playedSounds;

    QSize screenSize() const override { return screen; }
    QString programFilePath() const override { return programFile; }
    void showMessage(QWidget*, const QString& title, const QString& text, MessageIcon icon) override;
    void notify(QWidget*, const QString& title, const QString& text, MessageIcon icon) override;
    bool askYesNo(QWidget*, const QString& title, const QString& text, MessageIcon icon) override;
    void showAbout(QWidget*, const QString& text) override
    {
        ++modalCalls;
        abouts << text;
    }
    // What the operator types when asked for text (empty: cancels).
    QString typedText;
    QString askText(QWidget*, const QString&, const QString&) override
    {
        ++modalCalls;
        return typedText;
    }
    // Whether the desktop takes the documents handed to it.
    bool documentsOpen = true;
    bool openDocument(const QString& path) override
    {
        openedDocuments << path;
        return documentsOpen;
    }
    void playSound(const QString& path) override { playedSounds << path; }
    // Stands in for the operator at the settings dialog: whatever it does to
    // the file is what the dialog would have stored.
    std::function<void(SettingsFile&)> settingsDialog;
    int settingsDialogRuns = 0;
    void runSettingsDialog(QWidget*, SettingsFile& settings, const QString&) override
    {
        ++settingsDialogRuns;
        ++modalCalls;
        if (settingsDialog)
            settingsDialog(settings);
    }

    QStringList messageTexts() const;
    // The non-modal notices alone.
    QStringList noticeTexts() const;
};
