/*
 * Tests SettingsFile, a reader and writer of sectioned key=value settings files, against real
 * files in a fresh temporary folder for each test function. Read tests write a file with iniWith
 * and check string, integer and bool lookups, including the fallbacks to the caller's default.
 * Write tests check that only the touched line changes, that a second SettingsFile on the same
 * path sees each write, and that a write replaces the file whole. Failure tests refuse a write
 * through the file system or a failing disk and expect a SettingsWriteError with the old file, its
 * mode and the folder listing kept. They also expect the cached values to stay.
 */
#include "scoreboard/settings/remotelinksettings.h"
#include "scoreboard/settings/settingsfile.h"
#include "scoreboard/settings/settingswriteerror.h"
#include "tests/support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Passed as the default to string reads, so a row can tell "key absent" apart from "key present
// with an empty value".
const QByteArray defaultValue("DEF");

// QVERIFY inside this void helper only returns from the helper, so a failed open or short write is
// reported but the calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    // WriteOnly truncates an existing file, so the hand-edit test can overwrite oru.ini in place
    // without going through SettingsFile.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // Returns a marker instead of an empty array, so a missing or unreadable file never matches an
    // expected empty content.
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

// Lists hidden entries too, so a leftover temporary file from a failed or atomic write shows up
// when two listings are compared.
QStringList entriesOf(const QString& folder)
{
    // NoDotAndDotDot drops "." and "..", so a folder holding only oru.ini lists as exactly
    // {"oru.ini"}.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Owner, group and other bits only; the "user" bits depend on who runs the test.
QFile::Permissions modeOf(const QString& path)
{
    // Keeps ReadOwner, WriteOwner, group and other bits; with ReadOwner|ReadGroup set, the result
    // is that same pair whoever runs the test.
    return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

// Where a refused write is made real even for root, who may write any file.
enum class Refusal { PathIsFolder, FolderMissing, FolderIsFile, ReadOnlyFile };

// How the disk refuses a write that has begun.
enum class DiskFault { FileSizeLimit, FullDisk };

// Gives the raw permission bits, including setuid, setgid and sticky, for exact octal comparisons
// such as 0400 against 0444.
mode_t fullModeOf(const QString& path)
{
    struct stat info { };
    // A failed stat yields mode_t(-1), which no row expects, so the comparison fails instead of
    // passing on garbage.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

// A 64 KiB tmpfs mounted on a folder for as long as it lives, to be filled to
// its last page: the full disk itself. Mounting needs root (CAP_SYS_ADMIN).
class SmallDisk {
public:
    // Mount failure is not fatal here; the caller checks isMounted() and skips the test, reporting
    // the text kept in m_error.
    explicit SmallDisk(const QString& folder)
        : m_folder(QFile::encodeName(folder))
    {
        // The tmpfs size option caps the mount at 64 KiB, so filling it needs only about sixteen
        // 4096-byte blocks.
        if (::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0)
            m_mounted = true;
        else
            m_error = qt_error_string(errno);
    }

    // MNT_DETACH unmounts lazily, so the mount still goes away if a file on it is open when the
    // test ends.
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }

    // Copying is deleted so a single owner unmounts; a copy would unmount the folder a second
    // time.
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    QString error() const { return m_error; }

    // Writes a filler file until the disk says it is full.
    bool fill() const
    {
        // The filler lives on the small disk itself, so the space it takes is exactly what oru.ini
        // can no longer use.
        const QByteArray name = m_folder + "/filler";
        // O_TRUNC makes a second fill start from an empty filler rather than a file that is
        // already full.
        const int file = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (file < 0)
            return false;
        // Whole pages are written, so the loop stops only when not even one more page fits.
        const QByteArray block(4096, 'x');
        ssize_t written = 0;
        do
            written = ::write(file, block.constData(), size_t(block.size()));
        while (written > 0 || (written < 0 && errno == EINTR));
        // The loop exits on a zero-byte write or on any error other than EINTR; only ENOSPC counts
        // as a full disk.
        const bool full = errno == ENOSPC;
        ::close(file);
        return full;
    }

private:
    // Kept in the local 8-bit file-name encoding, ready for the mount, umount2 and open system
    // calls.
    QByteArray m_folder;
    QString m_error;
    // Guards the destructor so a failed mount is never unmounted.
    bool m_mounted = false;
};

} // namespace

// QTest::addColumn needs each column type registered as a metatype; these two enums are used as
// data columns.
Q_DECLARE_METATYPE(Refusal)
Q_DECLARE_METATYPE(DiskFault)

class TestSettingsFile : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function, so each one gets an empty folder.
    void init();

    void readString_data();
    void readString();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void unreadableFileGivesDefaults_data();
    void unreadableFileGivesDefaults();

    void writeChangesOnlyItsLine_data();
    void writeChangesOnlyItsLine();
    void writesAreOnDiskAndSeenByNextRead();
    void firstWriteCreatesFile();
    void handEditIsSeenByNextReadAndKeptByNextWrite();
    void writeAllIsOneReplace();
    void writeReplacesFileAtomically();
    void refusedWriteThrowsAndKeepsOldFile_data();
    void refusedWriteThrowsAndKeepsOldFile();
    void failingDiskThrowsAndKeepsOldFile_data();
    void failingDiskThrowsAndKeepsOldFile();
    void fileThatIsNoIniIsLeftAlone_data();
    void fileThatIsNoIniIsLeftAlone();
    void pairingCodeNeverMakesFileWritable_data();
    void pairingCodeNeverMakesFileWritable();

private:
    // Writes the given bytes to oru.ini in this test's folder and returns its path; every call
    // reuses that same name.
    QString iniWith(const QByteArray& content);

    // Resetting the pointer in init deletes the previous QTemporaryDir, which removes that folder
    // with all its files.
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestSettingsFile::init()
{
    // Created fresh per test so files, modes and mounts from one test never leak into the next.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

QString TestSettingsFile::iniWith(const QByteArray& content)
{
    // Writing through the helper means a failed write is reported but the path is returned anyway.
    const QString path = m_dir->filePath("oru.ini");
    writeBytes(path, content);
    return path;
}

void TestSettingsFile::readString_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected");

    // 2047 bytes is the length readString is expected to keep; longer values are cut to it.
    const QByteArray longValue(2047, 'a');

    QTest::newRow("plain") << QByteArray("[SYS]\nTitle=Final\n") << QByteArray("SYS") << QByteArray("Title")
                           << QByteArray("Final");
    // Both section and key names match case-insensitively: "sys" finds "SYS" and "tITLE" finds
    // "Title".
    QTest::newRow("names ignore case") << QByteArray("[sys]\ntITLE=Final\n") << QByteArray("SYS") << QByteArray("Title")
                                       << QByteArray("Final");
    // Leading and trailing spaces and tabs are trimmed from names and values, but the two blanks
    // inside "Final  Day" stay.
    QTest::newRow("blanks around names and value")
        << QByteArray("  [ SYS ]  \n \t Title \t=  Final  Day \t \n") << QByteArray("SYS") << QByteArray("Title")
        << QByteArray("Final  Day");
    QTest::newRow("double quotes keep inner blanks")
        << QByteArray("[SYS]\nTitle= \"  padded  \" \n") << QByteArray("SYS") << QByteArray("Title")
        << QByteArray("  padded  ");
    QTest::newRow("single quotes") << QByteArray("[SYS]\nTitle='x'\n") << QByteArray("SYS") << QByteArray("Title")
                                   << QByteArray("x");
    // Only the outer pair is removed: "\"\"x\"\"" becomes "\"x\"".
    QTest::newRow("only one pair of quotes")
        << QByteArray("[SYS]\nTitle=\"\"x\"\"\n") << QByteArray("SYS") << QByteArray("Title") << QByteArray("\"x\"");
    QTest::newRow("mismatched quotes stay")
        << QByteArray("[SYS]\nTitle=\"x'\n") << QByteArray("SYS") << QByteArray("Title") << QByteArray("\"x'");
    QTest::newRow("lone quote stays") << QByteArray("[SYS]\nTitle=\"\n") << QByteArray("SYS") << QByteArray("Title")
                                      << QByteArray("\"");
    QTest::newRow("value holds '='") << QByteArray("[SYS]\nTitle=a=b\n") << QByteArray("SYS") << QByteArray("Title")
                                     << QByteArray("a=b");
    // An empty value is returned as empty, not replaced by defaultValue.
    QTest::newRow("empty value is not the default")
        << QByteArray("[SYS]\nTitle=\n") << QByteArray("SYS") << QByteArray("Title") << QByteArray("");
    // The value is 2047 'a' followed by "bbb"; the three extra bytes are dropped and only
    // longValue comes back.
    QTest::newRow("cut to 2047 bytes") << QByteArray("[SYS]\nTitle=" + longValue + "bbb\n") << QByteArray("SYS")
                                       << QByteArray("Title") << longValue;
    // The quotes are stripped first, so the 2047 bytes between them fit exactly and nothing is
    // cut.
    QTest::newRow("quotes go before the cut")
        << QByteArray("[SYS]\nTitle=\"" + longValue + "\"\n") << QByteArray("SYS") << QByteArray("Title") << longValue;
    // Values are returned as raw bytes with no decoding, whatever encoding they were saved in.
    QTest::newRow("local 8-bit bytes pass through")
        << QByteArray("[SYS]\nTitle=标  题\nTerm1=\xb2\xce\xc8\xfc\n") << QByteArray("SYS") << QByteArray("Term1")
        << QByteArray("\xb2\xce\xc8\xfc");
    QTest::newRow("CRLF lines") << QByteArray("[SYS]\r\nTitle=Final\r\n") << QByteArray("SYS") << QByteArray("Title")
                                << QByteArray("Final");
    QTest::newRow("no line ending at the end")
        << QByteArray("[SYS]\nTitle=Final") << QByteArray("SYS") << QByteArray("Title") << QByteArray("Final");
    // A UTF-8 byte order mark before the first header is skipped, so "[SYS]" is still recognised.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[SYS]\nTitle=Final\n") << QByteArray("SYS")
                                     << QByteArray("Title") << QByteArray("Final");
    QTest::newRow("first duplicate key wins")
        << QByteArray("[SYS]\nTitle=a\ntitle=b\n") << QByteArray("SYS") << QByteArray("Title") << QByteArray("a");
    // The lookup stops at the first [SYS]; the later [sys] is never searched, so Title there is
    // not found and the default comes back.
    QTest::newRow("first duplicate section wins")
        << QByteArray("[SYS]\nGame=1\n[sys]\nTitle=b\n") << QByteArray("SYS") << QByteArray("Title") << defaultValue;
    QTest::newRow("missing key") << QByteArray("[SYS]\nGame=1\n") << QByteArray("SYS") << QByteArray("Title")
                                 << defaultValue;
    QTest::newRow("missing section") << QByteArray("[Font]\nTitle=x\n") << QByteArray("SYS") << QByteArray("Title")
                                     << defaultValue;
    QTest::newRow("key of the next section")
        << QByteArray("[SYS]\nGame=1\n[Font]\nTitle=x\n") << QByteArray("SYS") << QByteArray("Title") << defaultValue;
    // A key=value line above every header belongs to no section and is not found under SYS.
    QTest::newRow("key before any section")
        << QByteArray("Title=x\n[SYS]\n") << QByteArray("SYS") << QByteArray("Title") << defaultValue;
    // Lines starting with ';' or '#', even after blanks, are comments and never match a key.
    QTest::newRow("comments are no keys")
        << QByteArray("[SYS]\n;Title=x\n  # Title=y\n") << QByteArray("SYS") << QByteArray("Title") << defaultValue;
    QTest::newRow("line without '='") << QByteArray("[SYS]\nTitle\n") << QByteArray("SYS") << QByteArray("Title")
                                      << defaultValue;
    // Case is folded for ASCII only: Latin-1 folding would merge
    // unrelated bytes of UTF-8 names.
    QTest::newRow("non-ASCII bytes match exactly")
        << QByteArray("[\xE4]\nk=v\n") << QByteArray("\xC4") << QByteArray("k") << defaultValue;
}

void TestSettingsFile::readString()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);

    // The file is written before SettingsFile is constructed, so the first read sees the content
    // of this row.
    const SettingsFile settings(iniWith(content));
    QCOMPARE(settings.readString(section, key, defaultValue), expected);
}

void TestSettingsFile::readInteger_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");

    // Equals the default passed in readInteger below, so rows expecting def are the rows where
    // parsing must fail.
    const int def = 77;
    QTest::newRow("decimal") << QByteArray("42") << 42;
    QTest::newRow("negative") << QByteArray("-42") << -42;
    QTest::newRow("plus sign") << QByteArray("+7") << 7;
    QTest::newRow("blanks") << QByteArray("  12 ") << 12;
    QTest::newRow("quoted") << QByteArray("'12'") << 12;
    // The full signed 32-bit range is accepted; one past either end, in the rows below, falls back
    // to the default.
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
    QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483647 - 1);
    QTest::newRow("dollar hex") << QByteArray("$FF") << 255;
    QTest::newRow("dollar hex lower") << QByteArray("$ff") << 255;
    QTest::newRow("0x hex") << QByteArray("0xff") << 255;
    QTest::newRow("0X hex") << QByteArray("0X00FF00") << 65280;
    // Hex is read as an unsigned 32-bit pattern and reinterpreted: $FFFFFFFF is 4294967295, which
    // as a signed int is -1.
    QTest::newRow("hex is a 32-bit pattern") << QByteArray("$FFFFFFFF") << -1;
    // 0xFF00001A is 4278190106; minus 2^32 (4294967296) gives -16777190, the same value as the
    // decimal row below.
    QTest::newRow("system colour") << QByteArray("0xFF00001A") << -16777190;
    QTest::newRow("system colour as written") << QByteArray("-16777190") << -16777190;
    // Leading zeros do not count toward the 32-bit limit; only the value must fit.
    QTest::newRow("hex leading zeros") << QByteArray("$00000000FF") << 255;

    // 2147483648 is INT_MAX + 1 and is rejected, not wrapped to a negative number.
    QTest::newRow("above range") << QByteArray("2147483648") << def;
    QTest::newRow("below range") << QByteArray("-2147483649") << def;
    QTest::newRow("huge") << QByteArray("99999999999999999999") << def;
    // $100000000 is 2^32, one more than the largest 32-bit pattern, so the default is returned.
    QTest::newRow("hex above 32 bits") << QByteArray("$100000000") << def;
    QTest::newRow("word") << QByteArray("red") << def;
    QTest::newRow("empty") << QByteArray("") << def;
    QTest::newRow("trailing junk") << QByteArray("12abc") << def;
    QTest::newRow("inner blank") << QByteArray("1 2") << def;
    QTest::newRow("fraction") << QByteArray("1.5") << def;
    QTest::newRow("sign alone") << QByteArray("-") << def;
    QTest::newRow("blank after sign") << QByteArray("- 5") << def;
    QTest::newRow("dollar alone") << QByteArray("$") << def;
    QTest::newRow("0x alone") << QByteArray("0x") << def;
    QTest::newRow("bad hex digit") << QByteArray("$1G") << def;
    // A sign is accepted only before decimal digits; hex forms take no sign on either side of the
    // prefix.
    QTest::newRow("signed hex") << QByteArray("-$FF") << def;
    QTest::newRow("sign after 0x") << QByteArray("0x-1") << def;
}

void TestSettingsFile::readInteger()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);

    // Each row puts its raw value after "COLOR=", so blanks and quotes in the value go through the
    // same trimming as readString.
    const SettingsFile settings(iniWith("[SYS]\nCOLOR=" + value + "\n"));
    QCOMPARE(settings.readInteger("SYS", "COLOR", 77), expected);
}

void TestSettingsFile::readBool_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("def");
    QTest::addColumn<bool>("expected");

    // A bool is read as an integer: zero is false and any other parsed integer, including -1 and
    // 2, is true.
    QTest::newRow("1") << QByteArray("FQQat1=1") << false << true;
    QTest::newRow("0") << QByteArray("FQQat1=0") << true << false;
    QTest::newRow("any non-zero") << QByteArray("FQQat1=2") << false << true;
    QTest::newRow("negative") << QByteArray("FQQat1=-1") << false << true;
    QTest::newRow("hex zero") << QByteArray("FQQat1=$0") << true << false;
    // A value that is not an integer keeps the default, whichever it is, rather than becoming
    // false.
    QTest::newRow("word keeps default true") << QByteArray("FQQat1=yes") << true << true;
    QTest::newRow("word keeps default false") << QByteArray("FQQat1=yes") << false << false;
    QTest::newRow("missing keeps default true") << QByteArray("Other=0") << true << true;
    QTest::newRow("missing keeps default false") << QByteArray("Other=1") << false << false;
}

void TestSettingsFile::readBool()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, def);
    QFETCH(bool, expected);

    const SettingsFile settings(iniWith("[SYS]\n" + line + "\n"));
    QCOMPARE(settings.readBool("SYS", "FQQat1", def), expected);
}

// Both rows leave nothing readable at oru.ini; the column says whether a folder takes the file's
// place.
void TestSettingsFile::unreadableFileGivesDefaults_data()
{
    QTest::addColumn<bool>("isFolder");
    QTest::newRow("missing file") << false;
    QTest::newRow("folder in its place") << true;
}

void TestSettingsFile::unreadableFileGivesDefaults()
{
    QFETCH(bool, isFolder);
    const QString path = m_dir->filePath("oru.ini");
    if (isFolder)
        QVERIFY(QDir().mkdir(path));

    // Constructing the object must neither fail nor create a file at the path.
    const SettingsFile settings(path);
    QCOMPARE(settings.path(), path);
    // A missing file counts as readable, with no settings, while a folder in its place is reported
    // unreadable.
    QCOMPARE(settings.isUnreadable(), isFolder);
    QCOMPARE(settings.readString("SYS", "Title", defaultValue), defaultValue);
    QCOMPARE(settings.readInteger("SYS", "Game", 1), 1);
    QCOMPARE(settings.readBool("SYS", "FQQat1", true), true);
    // Reads alone must never create the file, so oru.ini exists only in the row that made a folder
    // there.
    QCOMPARE(QFileInfo(path).exists(), isFolder);
}

// Each row writes one value into the original bytes and expects every other byte, comments and
// blanks included, to stay as it was.
void TestSettingsFile::writeChangesOnlyItsLine_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("expected");

    // Holds a lowercase key with blanks, an indented key, a blank line and comments, to show what
    // a write keeps.
    const QByteArray handWritten("; court 3, edited by hand\n"
                                 "[SYS]\n"
                                 "title = Old  \n"
                                 "  Term1=Team A\n"
                                 "Custom=keep me\n"
                                 "\n"
                                 "; fonts follow, e.g. Title_FontSize=12\n"
                                 "[Font]\n"
                                 "Title_FontSize=12\n"
                                 "[Extra]\n"
                                 "x = 1\n");

    // The key keeps the file's own spelling "title", but the line is rewritten as name=value
    // without the blanks around "=" or after the value.
    QTest::newRow("existing key keeps the file's spelling")
        << handWritten << QByteArray("SYS") << QByteArray("Title") << QByteArray("New")
        << QByteArray(handWritten).replace("title = Old  \n", "title=New\n");
    // Appended directly after "Custom=keep me", before the blank line and the comment, so trailing
    // comments stay with the next section.
    QTest::newRow("new key after the section's last key")
        << handWritten << QByteArray("sys") << QByteArray("Game") << QByteArray("2")
        << QByteArray(handWritten).replace("keep me\n", "keep me\nGame=2\n");
    // In [Font] the last key is right before "[Extra]", so the new line goes between them.
    QTest::newRow("new key before the next header")
        << handWritten << QByteArray("Font") << QByteArray("Title_FontColor") << QByteArray("-1")
        << QByteArray(handWritten).replace("=12\n[Extra]", "=12\nTitle_FontColor=-1\n[Extra]");
    // No SYSTEM section exists ("SYS" is no match), so a header and the key are appended at the
    // end.
    QTest::newRow("new section at the end") << handWritten << QByteArray("SYSTEM") << QByteArray("IP")
                                            << QByteArray("10.0.0.9") << handWritten + "[SYSTEM]\nIP=10.0.0.9\n";
    // With no keys in the section, the new key goes right after the header, ahead of the blank
    // line and comment.
    QTest::newRow("section without keys")
        << QByteArray("[SYS]\n\n; none yet\n[Font]\n") << QByteArray("SYS") << QByteArray("Game") << QByteArray("1")
        << QByteArray("[SYS]\nGame=1\n\n; none yet\n[Font]\n");
    QTest::newRow("only the first duplicate key")
        << QByteArray("[SYS]\nGame=1\nGAME=5\n") << QByteArray("SYS") << QByteArray("Game") << QByteArray("2")
        << QByteArray("[SYS]\nGame=2\nGAME=5\n");
    // Only the first [SYS] is searched; B is not there, so B=3 is added to it while the second
    // section's B=2 stays.
    QTest::newRow("only the first duplicate section")
        << QByteArray("[SYS]\nA=1\n[SYS]\nB=2\n") << QByteArray("SYS") << QByteArray("B") << QByteArray("3")
        << QByteArray("[SYS]\nA=1\nB=3\n[SYS]\nB=2\n");
    QTest::newRow("no line ending at the end") << QByteArray("[SYS]\nA=1") << QByteArray("SYS") << QByteArray("B")
                                               << QByteArray("2") << QByteArray("[SYS]\nA=1\nB=2\n");
    // The new header and key take the file's CRLF endings, so a CRLF file stays consistent.
    QTest::newRow("CRLF file gets CRLF lines")
        << QByteArray("[SYS]\r\nA=1\r\n\r\n") << QByteArray("Font") << QByteArray("B") << QByteArray("2")
        << QByteArray("[SYS]\r\nA=1\r\n\r\n[Font]\r\nB=2\r\n");
    // Rewriting A keeps the ending A had, here LF, while the other lines keep theirs.
    QTest::newRow("each line keeps its own ending")
        << QByteArray("[SYS]\r\nA=1\nB=2\r\n") << QByteArray("SYS") << QByteArray("A") << QByteArray("9")
        << QByteArray("[SYS]\r\nA=9\nB=2\r\n");
    QTest::newRow("byte order mark stays")
        << QByteArray("\xEF\xBB\xBF[SYS]\nA=1\n") << QByteArray("SYS") << QByteArray("A") << QByteArray("2")
        << QByteArray("\xEF\xBB\xBF[SYS]\nA=2\n");
    // The CR and LF in the value each become a blank, so "a\r\nGame=9" is stored as "a  Game=9" in
    // one line and no Game key appears.
    QTest::newRow("line break cannot add a key")
        << QByteArray("[SYS]\nTitle=x\n") << QByteArray("SYS") << QByteArray("Title") << QByteArray("a\r\nGame=9")
        << QByteArray("[SYS]\nTitle=a  Game=9\n");
}

// Compares the whole file after one writeString, so any change outside the touched line makes the
// row fail.
void TestSettingsFile::writeChangesOnlyItsLine()
{
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, expected);

    SettingsFile settings(iniWith(original));
    // A failed write would throw SettingsWriteError, which Qt Test reports as a failure of the
    // row.
    settings.writeString(section, key, value);
    QCOMPARE(readBytes(settings.path()), expected);
}

// Two objects on the same path, one writing and one reading, check that each write reaches the
// disk and that the reader's cache never hides it.
void TestSettingsFile::writesAreOnDiskAndSeenByNextRead()
{
    const QString path = m_dir->filePath("oru.ini");
    // The file does not exist yet; the first write creates it.
    SettingsFile writer(path);
    // Declared const: reads must work through a const object even though its cached parse may
    // change.
    const SettingsFile reader(path);

    writer.writeString("SYS", "Title", "标  题");
    QCOMPARE(reader.readString("SYS", "Title", defaultValue), QByteArray("标  题"));
    writer.writeInteger("SYS", "Game", -3);
    QCOMPARE(reader.readInteger("SYS", "Game", 1), -3);
    writer.writeBool("SYS", "FQQat1", true);
    QCOMPARE(reader.readBool("SYS", "FQQat1", false), true);
    writer.writeBool("SYS", "ShowMode", false);
    QCOMPARE(reader.readBool("SYS", "ShowMode", true), false);
    // The bit pattern is written as the signed decimal -16777190, as the file content checked
    // below shows.
    writer.writeInteger("Font", "Title_FontColor", int(0xFF00001A));
    QCOMPARE(reader.readInteger("Font", "Title_FontColor", 0), -16777190);
    writer.writeInteger("SYS", "Game", 2);
    QCOMPARE(reader.readInteger("SYS", "Game", 1), 2);

    // Bools are stored as 1 and 0, Game keeps its first position when rewritten, and keys of one
    // section stay together in order of first write.
    QCOMPARE(readBytes(path),
        QByteArray("[SYS]\n"
                   "Title=标  题\n"
                   "Game=2\n"
                   "FQQat1=1\n"
                   "ShowMode=0\n"
                   "[Font]\n"
                   "Title_FontColor=-16777190\n"));
}

// Writing to a path with no file creates it with just the section and key written.
void TestSettingsFile::firstWriteCreatesFile()
{
    const QString path = m_dir->filePath("oru.ini");
    SettingsFile settings(path);
    settings.writeInteger("SYS", "Game", 1);
    // Only the new section and key are in the file, with LF endings and no byte order mark.
    QCOMPARE(readBytes(path), QByteArray("[SYS]\nGame=1\n"));
}

// The file is kept parsed between reads; an edit by someone else, even one
// of the same size written in place, must still be seen, and a write must not
// bring back the value the edit replaced.
void TestSettingsFile::handEditIsSeenByNextReadAndKeptByNextWrite()
{
    // Both edits below keep the file the same size, so only a check that sees same-size changes
    // can notice them.
    const QString path = iniWith("[SYS]\nTitle=aaa\n");
    SettingsFile settings(path);
    QCOMPARE(settings.readString("SYS", "Title", defaultValue), QByteArray("aaa"));
    // This write lets the object hold a parse of the file as it stands after the write.
    settings.writeInteger("SYS", "Game", 2);
    // The in-place edit changes the title but not the size or layout of the file.
    writeBytes(path, "[SYS]\nTitle=bbb\nGame=2\n");
    QCOMPARE(settings.readString("SYS", "Title", defaultValue), QByteArray("bbb"));
    // Edited again without any read in between, so the next write must read the file again rather
    // than reuse its own last parse.
    writeBytes(path, "[SYS]\nTitle=ccc\nGame=2\n");
    settings.writeInteger("SYS", "Game", 3);
    QCOMPARE(readBytes(path), QByteArray("[SYS]\nTitle=ccc\nGame=3\n"));
    // After the file is gone, reads fall back to defaults instead of serving the old cached
    // values.
    QFile::remove(path);
    QCOMPARE(settings.readString("SYS", "Title", defaultValue), defaultValue);
}

// All entries of one writeAll go into the file in a single replacement; the failing call below
// must apply none of them.
void TestSettingsFile::writeAllIsOneReplace()
{
    const QString path = iniWith("[SYS]\nGame=1\n");
    // Opened before the write; it still reads the old bytes afterwards because the path now names
    // a different file.
    QFile earlyReader(path);
    QVERIFY(earlyReader.open(QIODevice::ReadOnly));
    SettingsFile settings(path);
    settings.writeAll({{"SYS", "Game", "2"}, {"SYS", "Score1", "5"}, {"Font", "Title_FontSize", "20"}});
    // The old content would be gone here had the write truncated and rewritten the same file.
    QCOMPARE(earlyReader.readAll(), QByteArray("[SYS]\nGame=1\n"));
    QCOMPARE(readBytes(path), QByteArray("[SYS]\nGame=2\nScore1=5\n[Font]\nTitle_FontSize=20\n"));

    // The file is made read-only while its folder stays writable; writeAll must still refuse.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    // Throws for the whole batch, and the file content checked below shows that neither of the two
    // entries was applied.
    QVERIFY_THROWS_EXCEPTION(SettingsWriteError, settings.writeAll({{"SYS", "Game", "3"}, {"SYS", "Score1", "6"}}));
    QCOMPARE(readBytes(path), QByteArray("[SYS]\nGame=2\nScore1=5\n[Font]\nTitle_FontSize=20\n"));
}

// Checks the three marks of a rename-based replacement: an early reader sees old bytes, no
// temporary file is left over, and the mode is carried over.
void TestSettingsFile::writeReplacesFileAtomically()
{
    const QByteArray before("[SYS]\nGame=1\n");
    const QString path = iniWith(before);
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, mode));

    // A reader that opened the file before the write keeps the old
    // content only if the new file was renamed in, not written in place.
    QFile earlyReader(path);
    QVERIFY(earlyReader.open(QIODevice::ReadOnly));

    SettingsFile settings(path);
    settings.writeInteger("SYS", "Game", 2);

    // The handle opened before the write still sees the bytes it opened.
    QCOMPARE(earlyReader.readAll(), before);
    QCOMPARE(readBytes(path), QByteArray("[SYS]\nGame=2\n"));
    // Only oru.ini is left, so the temporary file used for the replacement was renamed over it or
    // removed.
    QCOMPARE(entriesOf(m_dir->path()), QStringList{"oru.ini"});
    // The replacement keeps the owner-write and group-read bits set before the write.
    QCOMPARE(modeOf(path), mode);
}

// Four ways the file system refuses a write even for root, since each is about the path's shape or
// a check made before writing.
void TestSettingsFile::refusedWriteThrowsAndKeepsOldFile_data()
{
    QTest::addColumn<Refusal>("refusal");
    QTest::newRow("folder in the file's place") << Refusal::PathIsFolder;
    QTest::newRow("folder missing") << Refusal::FolderMissing;
    QTest::newRow("file in the folder's place") << Refusal::FolderIsFile;
    QTest::newRow("read-only file") << Refusal::ReadOnlyFile;
}

// Each refusal must throw SettingsWriteError with a fixed message and leave the folder listing
// unchanged.
void TestSettingsFile::refusedWriteThrowsAndKeepsOldFile()
{
    QFETCH(Refusal, refusal);
    const QByteArray before("[SYS]\nGame=1\n");
    QString path = m_dir->filePath("oru.ini");
    // In every case path names something the write cannot create or replace.
    switch (refusal) {
    case Refusal::PathIsFolder: QVERIFY(QDir().mkdir(path)); break;
    case Refusal::FolderMissing: path = m_dir->filePath("missing/oru.ini"); break;
    // A plain file named qsoru stands where the folder of oru.ini should be, so the path cannot be
    // opened as a file.
    case Refusal::FolderIsFile:
        writeBytes(m_dir->filePath("qsoru"), before);
        path = m_dir->filePath("qsoru/oru.ini");
        break;
    case Refusal::ReadOnlyFile:
        writeBytes(path, before);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        break;
    }
    // Taken after the setup, so any entry the failed write leaves behind, such as a temporary
    // file, shows up as a difference.
    const QStringList entriesBefore = entriesOf(m_dir->path());

    SettingsFile settings(path);
    try {
        settings.writeInteger("SYS", "Game", 2);
        QFAIL("the write was not refused");
    } catch (const SettingsWriteError& error) {
        // The message is "Unable to write to " followed by the path in the local 8-bit encoding;
        // path() gives the path back unconverted.
        QCOMPARE(QByteArray(error.what()), "Unable to write to " + path.toLocal8Bit());
        QCOMPARE(error.path(), path);
    }

    // A refused write leaves no temporary file or other new entry in the folder.
    QCOMPARE(entriesOf(m_dir->path()), entriesBefore);
    // Only this case has an old file to check: its bytes, its mode and the value read through the
    // same object all stay.
    if (refusal == Refusal::ReadOnlyFile) {
        QCOMPARE(readBytes(path), before);
        QCOMPARE(settings.readInteger("SYS", "Game", 0), 1);
        QCOMPARE(modeOf(path), QFile::ReadOwner | QFile::ReadGroup);
    }
}

// Two faults that arrive only once bytes are being written: a file size limit (EFBIG) and a disk
// with no space (ENOSPC).
void TestSettingsFile::failingDiskThrowsAndKeepsOldFile_data()
{
    QTest::addColumn<DiskFault>("fault");
    QTest::newRow("file size limit") << DiskFault::FileSizeLimit;
    QTest::newRow("full disk") << DiskFault::FullDisk;
}

// The write itself fails, after the file was opened: Qt 6.4's QSaveFile
// reported success here and renamed an empty file over oru.ini.
void TestSettingsFile::failingDiskThrowsAndKeepsOldFile()
{
    // The old content is 35 bytes; the writeAll below would make it 53 (Game keeps its length,
    // plus "Score1=5\n" and "Score2=3\n").
    QFETCH(DiskFault, fault);
    const QByteArray before("; court 3\n[SYS]\nGame=1\nTitle=Final\n");
    QString folder = m_dir->path();
    // Stays empty in the file-size row; in the full-disk row it unmounts when the test returns,
    // skips or fails.
    std::optional<SmallDisk> disk;
    if (fault == DiskFault::FullDisk) {
        folder = m_dir->filePath("disk");
        QVERIFY(QDir().mkdir(folder));
        // Mounted on a subfolder so the disk holds only oru.ini and the filler.
        disk.emplace(folder);
        if (!disk->isMounted())
            QSKIP(qPrintable("cannot mount a small tmpfs here (needs root): " + disk->error()));
    }
    const QString path = folder + "/oru.ini";
    writeBytes(path, before);
    SettingsFile settings(path);
    QCOMPARE(settings.readInteger("SYS", "Game", 0), 1);
    // Filled only after oru.ini exists and has been read, so the old file stays whole and
    // readable.
    if (disk)
        QVERIFY(disk->fill());
    // Includes the filler, so a temporary file left on the full disk would change the listing.
    const QStringList entriesBefore = entriesOf(folder);

    // Three entries in one call; none of them may reach the file or the cached values.
    const QList<SettingsEntry> match{{"SYS", "Game", "2"}, {"SYS", "Score1", "5"}, {"SYS", "Score2", "3"}};
    QString reason;
    {
        // Scoped to this block, so the limit is lifted before the checks below read the file back.
        std::optional<FileSizeLimit> limit;
        if (fault == DiskFault::FileSizeLimit)
            limit.emplace(before.size() + 4);
        try {
            settings.writeAll(match);
        } catch (const SettingsWriteError& error) {
            reason = error.reason();
        }
        // Confirms the limit really applied, so a pass here is not down to an inactive limit.
        if (limit)
            QVERIFY(limit->isActive());
    }

    // The error's reason must hold the system's text for the fault, and the reason itself is
    // printed if it does not.
    QVERIFY2(reason.contains(qt_error_string(fault == DiskFault::FullDisk ? ENOSPC : EFBIG)), qPrintable(reason));
    QCOMPARE(readBytes(path), before);
    QCOMPARE(entriesOf(folder), entriesBefore);
    // Game still reads 1 and Score1 is absent, so the failed write did not update what the object
    // has cached.
    QCOMPARE(settings.readInteger("SYS", "Game", 0), 1);
    QCOMPARE(settings.readInteger("SYS", "Score1", 0), 0);
}

// Rows with unreadable true must make the file refused for writing; the other rows are valid
// files.
void TestSettingsFile::fileThatIsNoIniIsLeftAlone_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<int>("game");

    // 512 fixed bytes from simple arithmetic, reproducible on every run and no sectioned text.
    QByteArray binary;
    for (int n = 0; n < 512; ++n)
        binary += char((n * 37 + 11) % 256);
    QString text = QStringLiteral("[SYS]\nTitle=标  题\nGame=2\n");
    // A UTF-16 byte order mark, then the string's 16-bit code units as they lie in memory, so the
    // file is two bytes per character.
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);

    QTest::newRow("garbage bytes") << binary << true << 1;
    QTest::newRow("UTF-16 with byte order mark") << utf16 << true << 1;
    // Key lines with no header anywhere are treated as not this format, not as an empty file.
    QTest::newRow("text without any section") << QByteArray("Title=Final\nGame=2\n") << true << 1;
    // Comments and blank lines before the first header are allowed, so Game reads 2.
    QTest::newRow("comment and blank line first")
        << QByteArray("; court 3, edited by hand\n\n[SYS]\nGame=2\n") << false << 2;
    // A file with only comments, or an empty file, is readable with no settings, and a write may
    // add to it.
    QTest::newRow("comments only") << QByteArray("# nothing set yet\n\n") << false << 1;
    QTest::newRow("empty") << QByteArray() << false << 1;
}

// An oru.ini saved in the wrong format gives the board its defaults and is
// never written: one saved key would put a section of defaults in place of
// what the operator wrote.
void TestSettingsFile::fileThatIsNoIniIsLeftAlone()
{
    // game is what readInteger returns with default 1; unreadable rows expect the default.
    QFETCH(QByteArray, content);
    QFETCH(bool, unreadable);
    QFETCH(int, game);
    const QString path = iniWith(content);

    SettingsFile settings(path);
    QCOMPARE(settings.isUnreadable(), unreadable);
    QCOMPARE(settings.readInteger("SYS", "Game", 1), game);
    // For an unreadable file the write must throw and leave every byte as it was.
    if (unreadable) {
        QVERIFY_THROWS_EXCEPTION(SettingsWriteError, settings.writeAll({{"SYS", "Game", "3"}, {"SYS", "Score1", "4"}}));
        QCOMPARE(readBytes(path), content);
        return;
    }
    // A readable file is written by appending, so its old bytes stay first and the new key closes
    // the file.
    settings.writeInteger("SYS", "Score1", 4);
    const QByteArray after = readBytes(path);
    // On failure the file's actual content is printed.
    QVERIFY2(after.startsWith(content) && after.endsWith("Score1=4\n"), after.constData());
}

// Each row gives the mode set before opening, the file content and the exact mode expected once
// the pairing code is read.
void TestSettingsFile::pairingCodeNeverMakesFileWritable_data()
{
    QTest::addColumn<mode_t>("mode");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<mode_t>("expectedMode");

    const QByteArray withCode("[SYSTEM]\nPairingCode=246810\n");
    // 0444 becomes 0400: group and others lose read access, and no write bit is added.
    QTest::newRow("read-only, code stored: still read-only, owner's only") << mode_t(0444) << withCode << mode_t(0400);
    QTest::newRow("read-only, no code yet") << mode_t(0444) << QByteArray("[SYSTEM]\n") << mode_t(0444);
    // 0664 becomes 0600: group and others lose all bits; the owner's read and write stay.
    QTest::newRow("writable: group and others lose their bits") << mode_t(0664) << withCode << mode_t(0600);
}

// The code is kept private by taking bits away, never by adding a write
// bit: a read-only oru.ini stays read-only and is never rewritten.
void TestSettingsFile::pairingCodeNeverMakesFileWritable()
{
    // mode_t needs no Q_DECLARE_METATYPE of its own here, unlike the two enums above.
    QFETCH(mode_t, mode);
    QFETCH(QByteArray, content);
    QFETCH(mode_t, expectedMode);
    const QString path = iniWith(content);
    // chmod is used directly because the rows give octal modes that must be set exactly.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);

    SettingsFile settings(path);
    // With a stored code, pairingCodeOf returns it; without one, on this read-only file, it is
    // expected to throw SettingsWriteError.
    if (content.contains("PairingCode"))
        QCOMPARE(pairingCodeOf(settings), QByteArray("246810"));
    else
        QVERIFY_THROWS_EXCEPTION(SettingsWriteError, pairingCodeOf(settings));

    // Compares all permission bits, so an added write bit or a kept group bit fails the row.
    QCOMPARE(fullModeOf(path), expectedMode);
    // The content is unchanged in every row, so the file is never rewritten, whether or not a code
    // was stored.
    QCOMPARE(readBytes(path), content);
}

// Runs the tests under a QCoreApplication, as nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestSettingsFile)

#include "tst_settingsfile.moc"
