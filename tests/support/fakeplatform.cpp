#include "tests/support/fakeplatform.h"

#include <QDir>

FakePlatform::FakePlatform(QSize screenSize, QString programFolder)
    : screen(screenSize)
    , programFile((programFolder.isEmpty() ? ownFolder.path() : programFolder) + QStringLiteral("/qsoru"))
{
}

void FakePlatform::showMessage(QWidget*, const QString& title, const QString& text, MessageIcon icon)
{
    ++modalCalls;
    messages.append({title, text, icon, true});
}

void FakePlatform::notify(QWidget*, const QString& title, const QString& text, MessageIcon icon)
{
    messages.append({title, text, icon, false});
    if (icon == MessageIcon::Critical)
        errors << text;
}

bool FakePlatform::askYesNo(QWidget*, const QString& title, const QString& text, MessageIcon)
{
    ++modalCalls;
    questions << title + QLatin1Char('|') + text;
    return answerYes;
}

QStringList FakePlatform::messageTexts() const
{
    QStringList texts;
    for (const Message& m : messages)
        texts << m.text;
    return texts;
}

QStringList FakePlatform::noticeTexts() const
{
    QStringList texts;
    for (const Message& m : messages) {
        if (!m.modal)
            texts << m.text;
    }
    return texts;
}
