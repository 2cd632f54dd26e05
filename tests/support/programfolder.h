#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/fakeplatform.h"

// A real, empty program folder for the scoreboard under test, with its
// oru.ini written and read as plain bytes.
struct TestProgramFolder {
    QTemporaryDir dir;

    QString path(const QString& name = QStringLiteral("oru.ini")) const { return dir.filePath(name); }

    void writeIni(const QByteArray& content) const
    {
        QFile f(path());
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write the test settings file");
        f.write(content);
    }

    QByteArray ini() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
