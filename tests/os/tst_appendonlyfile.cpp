#include "os/appendonlyfile.h"
#include "tests/support/filesizelimit.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestAppendOnlyFile : public QObject {
    Q_OBJECT

private slots:
    void appendsGoAfterWhatIsThere();
    void tornLineIsClosedBeforeTheNextRecord();
    void refusedWriteSaysWhyAndTheNextRecordStandsAlone();
    void missingFolderIsRefused();
};

void TestAppendOnlyFile::appendsGoAfterWhatIsThere()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("j.jsonl"));
    {
        AppendOnlyFile file;
        QVERIFY(file.open(path));
        QVERIFY(file.append("{\"n\":0}\n"));
    }
    AppendOnlyFile again;
    QVERIFY(again.open(path));
    QVERIFY(again.append("{\"n\":1}\n{\"n\":2}\n"));
    QCOMPARE(readBytes(path), QByteArray("{\"n\":0}\n{\"n\":1}\n{\"n\":2}\n"));
}

// A power cut left half a line: the file is never mended in place, but the
// next record starts on a line of its own, so only the torn one is lost.
void TestAppendOnlyFile::tornLineIsClosedBeforeTheNextRecord()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("j.jsonl"));
    {
        QFile torn(path);
        QVERIFY(torn.open(QIODevice::WriteOnly));
        torn.write("{\"n\":0}\n{\"n\":1,\"ty");
    }
    AppendOnlyFile file;
    QVERIFY(file.open(path));
    QVERIFY(file.append("{\"n\":2}\n"));
    QVERIFY(file.append("{\"n\":3}\n"));
    QCOMPARE(readBytes(path), QByteArray("{\"n\":0}\n{\"n\":1,\"ty\n{\"n\":2}\n{\"n\":3}\n"));
}

// A real refusal at the write call (the file size limit stands in for a full
// disk): the reason is the system's, part of the record may be in, and the
// next record, once the disk takes it, is a whole line after it.
void TestAppendOnlyFile::refusedWriteSaysWhyAndTheNextRecordStandsAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("j.jsonl"));
    AppendOnlyFile file;
    QVERIFY(file.open(path));
    QVERIFY(file.append("{\"n\":0}\n"));
    QString error;
    {
        const FileSizeLimit full(12);
        QVERIFY(full.isActive());
        QVERIFY(!file.append("{\"n\":1,\"type\":\"point\"}\n", &error));
    }
    QVERIFY2(error.contains(qt_error_string(EFBIG)) && error.contains(path), qPrintable(error));
    QCOMPARE(readBytes(path), QByteArray("{\"n\":0}\n{\"n\""));
    QVERIFY(file.append("{\"n\":1,\"type\":\"point\"}\n", &error));
    QCOMPARE(readBytes(path), QByteArray("{\"n\":0}\n{\"n\"\n{\"n\":1,\"type\":\"point\"}\n"));
}

void TestAppendOnlyFile::missingFolderIsRefused()
{
    QTemporaryDir dir;
    AppendOnlyFile file;
    QString error;
    const QString path = dir.filePath(QStringLiteral("gone/j.jsonl"));
    QVERIFY(!file.open(path, &error));
    QVERIFY(!file.isOpen());
    QVERIFY2(error.contains(qt_error_string(ENOENT)), qPrintable(error));
    QVERIFY(!file.append("x\n", &error));
}

QTEST_GUILESS_MAIN(TestAppendOnlyFile)
#include "tst_appendonlyfile.moc"
