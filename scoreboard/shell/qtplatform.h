#pragma once

#include "scoreboard/shell/platform.h"

#include <memory>

class QSoundEffect;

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
    bool openDocument(const QString& path) override;
    void playSound(const QString& path) override;
    void runSettingsDialog(QWidget* parent, SettingsFile& settings, const QString& programFolder) override;

private:
    // One effect for the whole run: a new break's sound replaces the last.
    std::unique_ptr<QSoundEffect> m_sound;
};
