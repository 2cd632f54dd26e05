#pragma once

#include "scoreboard/shell/platform.h"

#include <memory>

class SoundPlayer;

class QtPlatform : public Platform {
public:
    QtPlatform();
    ~QtPlatform() override;

    QSize screenSize() const override;
    QRect screenGeometry(const QByteArray& choice) const override;
    QString programFilePath() const override;
    void showMessage(QWidget* parent, const QString& title, const QString& text, MessageIcon icon) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& text, MessageIcon icon) override;
    void notify(QWidget* parent, const QString& title, const QString& text, MessageIcon icon) override;
    void showAbout(QWidget* parent, const QString& text) override;
    QString askText(QWidget* parent, const QString& title, const QString& label) override;
    bool openDocument(const QString& path) override;
    void playSound(const QString& path) override;
    void runSettingsDialog(QWidget* parent, SettingsFile& settings, const QString& programFolder) override;

    // Whether a sound has been handed to the desktop's player: false before
    // the first sound, or when the sound module would not load.
    bool hasSoundPlayer() const { return m_sound != nullptr; }
    // The sound module is loaded from beside the program; tests, which run
    // from folders of their own, name the build's folder instead.
    static void setSoundModuleFolder(const QString& folder);

private:
    // Loaded at the first sound; kept for the whole run.
    std::unique_ptr<SoundPlayer> m_sound;
    bool m_soundModuleTried = false;
};
