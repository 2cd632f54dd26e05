/*
 * Stands in for the desktop's dialogs by writing each box's title and text to standard error
 * through print, which also counts it, so that a run can report that the board raised a box.
 */
#include "tools/remote_bench/benchplatform.h"

#include <QTextStream>

BenchPlatform::BenchPlatform(const QString& programFolder)
    : m_programFile(programFolder + QStringLiteral("/qsoru"))
{
}

void BenchPlatform::showMessage(QWidget*, const QString& title, const QString& text, MessageIcon)
{
    print(title, text);
}

bool BenchPlatform::askYesNo(QWidget*, const QString& title, const QString& text, MessageIcon)
{
    print(title, text);
    // Nobody is there to answer, so every yes-or-no question is taken as no.
    return false;
}

void BenchPlatform::showAbout(QWidget*, const QString& text)
{
    print(QStringLiteral("about"), text);
}

void BenchPlatform::notify(QWidget*, const QString& title, const QString& text, MessageIcon)
{
    print(title, text);
}

void BenchPlatform::print(const QString& title, const QString& text)
{
    ++m_boxes;
    QTextStream(stderr) << "box [" << title << "] " << text << '\n';
}
