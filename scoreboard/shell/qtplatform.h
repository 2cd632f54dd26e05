#pragma once

#include "scoreboard/shell/platform.h"

class QtPlatform : public Platform {
public:
    QSize screenSize() const override;
    QString programFilePath() const override;
    void showMessage(QWidget* parent, const QString& title, const QString& text,
                     MessageIcon icon) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& text) override;
    void showAbout(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& text) override;
    void openDocument(const QString& path) override;
};
