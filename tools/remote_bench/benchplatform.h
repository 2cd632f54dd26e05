#pragma once

#include "scoreboard/shell/platform.h"

// The desktop for a run without an operator: a 1366 x 768 screen and a given
// program folder. A box would wait for a click nobody gives, so its text is
// printed and counted instead; a run that met one says so.
class BenchPlatform : public Platform {
public:
    explicit BenchPlatform(const QString& programFolder);

    int boxes() const { return m_boxes; }

    QSize screenSize() const override { return QSize(1366, 768); }
    QString programFilePath() const override { return m_programFile; }
    void showMessage(QWidget*, const QString& title, const QString& text, MessageIcon) override;
    bool askYesNo(QWidget*, const QString& title, const QString& text, MessageIcon) override;
    void showAbout(QWidget*, const QString& text) override;
    void notify(QWidget*, const QString& title, const QString& text, MessageIcon) override;
    QString askText(QWidget*, const QString&, const QString&) override { return {}; }
    bool openDocument(const QString&) override { return false; }
    void runSettingsDialog(QWidget*, SettingsFile&, const QString&) override { }
    void playSound(const QString&) override { }

private:
    void print(const QString& title, const QString& text);

    QString m_programFile;
    int m_boxes = 0;
};
