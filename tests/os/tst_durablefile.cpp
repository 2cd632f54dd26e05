/*
 * Checks that DurableFile::replace swaps a file's whole contents at once. Each test starts in a
 * fresh temporary folder made by init. It writes an old file with helpers that read bytes, list
 * entries and get or set permission bits through stat and chmod, then calls replace and compares
 * bytes, mode and folder listing. Success rows vary the old and given modes; failure cases use a
 * file size limit or an unwritable target and expect the old file, its mode and the listing to
 * stay as they were. A last test expects a write through a symbolic link to land in the link's
 * target.
 */
#include "os/durablefile.h"
#include "tests/support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <cerrno>
#include <sys/stat.h>

namespace {

const QByteArray OldBytes("[SYS]\nGame=1\n");

// QVERIFY and QCOMPARE return from this helper only, so a failure marks the test failed while the
// caller carries on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The marker equals no expected content, so a missing file fails the compare instead of matching
// an empty array.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Hidden is included so a leftover temporary file whose name starts with a dot would still show in
// the listing.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type
// bits; a failed stat gives mode_t(-1), which no expected mode equals.
mode_t modeOf(const QString& path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

// chmod is not narrowed by the umask, so the mode set here is the mode read back.
void setMode(const QString& path, mode_t mode)
{
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// A payload of many pages, different from the old file in every byte count.
QByteArray newBytes()
{
    // Grows past 200 KiB, far above the 4096-byte limit used below, so the limited write is cut
    // short partway through the payload.
    QByteArray bytes;
    for (int n = 0; bytes.size() < 200 * 1024; ++n)
        bytes += "Title_" + QByteArray::number(n) + "=标  题\n";
    return bytes;
}

// The three ways a target is made to refuse replacement in refusedTargetIsLeftAlone.
enum class Refusal { ReadOnlyFile, FolderInPlace, FolderMissing };

} // namespace

// Needed so these types can be table columns and be read back with QFETCH.
Q_DECLARE_METATYPE(Refusal)
Q_DECLARE_METATYPE(std::optional<mode_t>)

class TestDurableFile : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so entriesOf sees only that test's files.
    void init();

    void replaceWritesBytesAndMode_data();
    void replaceWritesBytesAndMode();
    void failedWriteKeepsOldFileAndSaysWhy();
    void refusedTargetIsLeftAlone_data();
    void refusedTargetIsLeftAlone();
    void linkKeepsPointingAtTheNewFile();

private:
    QString pathOf(const QString& name) const { return m_dir->filePath(name); }

    // reset in init deletes the previous folder, with its contents, before a new one is made.
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestDurableFile::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestDurableFile::replaceWritesBytesAndMode_data()
{
    QTest::addColumn<std::optional<mode_t>>("oldMode");
    QTest::addColumn<std::optional<mode_t>>("givenMode");
    QTest::addColumn<mode_t>("expectedMode");

    // An empty oldMode means no old file exists; an empty givenMode means the overload without a
    // mode is called.
    const std::optional<mode_t> none;
    QTest::newRow("new file: owner only") << none << none << mode_t(0600);
    QTest::newRow("old file's mode kept") << std::optional<mode_t>(0640) << none << mode_t(0640);
    QTest::newRow("given mode over the old one")
        << std::optional<mode_t>(0644) << std::optional<mode_t>(0600) << mode_t(0600);
    // The umask (022 as a rule) would narrow a mode passed to open().
    QTest::newRow("given mode, umask or not") << none << std::optional<mode_t>(0664) << mode_t(0664);
}

void TestDurableFile::replaceWritesBytesAndMode()
{
    QFETCH(std::optional<mode_t>, oldMode);
    QFETCH(std::optional<mode_t>, givenMode);
    QFETCH(mode_t, expectedMode);

    const QString path = pathOf(QStringLiteral("oru.ini"));
    std::optional<QFile> earlyReader;
    if (oldMode) {
        writeBytes(path, OldBytes);
        setMode(path, *oldMode);
        // Opened before replace; it still reads OldBytes afterwards only if the old file was not
        // written in place.
        earlyReader.emplace(path);
        QVERIFY(earlyReader->open(QIODevice::ReadOnly));
    }

    const QByteArray bytes = newBytes();
    // The marker shows that a successful replace leaves the error string alone.
    QString error = QStringLiteral("untouched");
    const bool written
        = givenMode ? DurableFile::replace(path, bytes, *givenMode, &error) : DurableFile::replace(path, bytes, &error);
    QVERIFY2(written, qPrintable(error));
    QCOMPARE(error, QStringLiteral("untouched"));

    QCOMPARE(readBytes(path), bytes);
    QCOMPARE(modeOf(path), expectedMode);
    // Only the target is left, so no temporary file outlives the call.
    QCOMPARE(entriesOf(m_dir->path()), QStringList{"oru.ini"});
    // Renamed in, never written in place: a reader of the old file keeps it.
    if (earlyReader)
        QCOMPARE(earlyReader->readAll(), OldBytes);
}

// A real failure at the write call: past the file size limit the kernel
// takes part of the bytes (a short write) and then refuses the rest with
// EFBIG, as a full disk refuses them with ENOSPC.
void TestDurableFile::failedWriteKeepsOldFileAndSaysWhy()
{
    const QString path = pathOf(QStringLiteral("oru.ini"));
    writeBytes(path, OldBytes);
    setMode(path, 0640);

    QString error;
    bool written = true;
    {
        const FileSizeLimit limit(4096);
        // Without an active limit the write would succeed and the test would check nothing.
        QVERIFY(limit.isActive());
        written = DurableFile::replace(path, newBytes(), &error);
    }

    QVERIFY(!written);
    QVERIFY2(error.contains(qt_error_string(EFBIG)), qPrintable(error));
    QCOMPARE(readBytes(path), OldBytes);
    QCOMPARE(modeOf(path), mode_t(0640));
    QCOMPARE(entriesOf(m_dir->path()), QStringList{"oru.ini"});
}

void TestDurableFile::refusedTargetIsLeftAlone_data()
{
    QTest::addColumn<Refusal>("refusal");
    QTest::newRow("read-only file") << Refusal::ReadOnlyFile;
    QTest::newRow("folder in the file's place") << Refusal::FolderInPlace;
    QTest::newRow("folder missing") << Refusal::FolderMissing;
}

void TestDurableFile::refusedTargetIsLeftAlone()
{
    QFETCH(Refusal, refusal);
    // Not const because the FolderMissing case points it into a folder that is never made.
    QString path = pathOf(QStringLiteral("oru.ini"));
    switch (refusal) {
    case Refusal::ReadOnlyFile:
        writeBytes(path, OldBytes);
        // The folder stays writable, so the refusal has to come from the file's own mode.
        setMode(path, 0444);
        break;
    case Refusal::FolderInPlace: QVERIFY(QDir().mkdir(path)); break;
    case Refusal::FolderMissing: path = pathOf(QStringLiteral("missing/oru.ini")); break;
    }
    // Taken before the call so any file replace leaves behind would change the listing.
    const QStringList entriesBefore = entriesOf(m_dir->path());

    QString error;
    QVERIFY(!DurableFile::replace(path, newBytes(), 0600, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(entriesOf(m_dir->path()), entriesBefore);
    // Only this case has an old file whose bytes and mode can be compared.
    if (refusal == Refusal::ReadOnlyFile) {
        QCOMPARE(readBytes(path), OldBytes);
        QCOMPARE(modeOf(path), mode_t(0444));
    }
}

void TestDurableFile::linkKeepsPointingAtTheNewFile()
{
    const QString target = pathOf(QStringLiteral("court3.ini"));
    const QString link = pathOf(QStringLiteral("oru.ini"));
    writeBytes(target, OldBytes);
    // The link target is relative, so it resolves against the link's own folder.
    QVERIFY(QFile::link(QStringLiteral("court3.ini"), link));

    QVERIFY(DurableFile::replace(link, "[SYS]\nGame=2\n"));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBytes(target), QByteArray("[SYS]\nGame=2\n"));
}

QTEST_GUILESS_MAIN(TestDurableFile)

#include "tst_durablefile.moc"
