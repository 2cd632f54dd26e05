#include "remote/remotesettings.h"
#include "tests/support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/stat.h>

namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

mode_t modeOf(const QString& path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

enum class SaveFault { FileSizeLimit, ReadOnlyFile };

} // namespace

Q_DECLARE_METATYPE(SaveFault)

class TestRemoteSettings : public QObject {
    Q_OBJECT

private slots:
    void init();

    void valuesComeBackThroughQSettings_data();
    void valuesComeBackThroughQSettings();
    void deviceKeyReplacesTheCode();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();

private:
    QString path() const { return m_dir->filePath(QStringLiteral("oru_admin.ini")); }

    QScopedPointer<QTemporaryDir> m_dir;
};

void TestRemoteSettings::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestRemoteSettings::valuesComeBackThroughQSettings_data()
{
    QTest::addColumn<QString>("address");

    QTest::newRow("plain address") << QStringLiteral("192.168.1.20");
    QTest::newRow("empty") << QString();
    QTest::newRow("INI's own characters") << QStringLiteral("a;b,c=d [Link] #e");
    QTest::newRow("quotes and backslashes") << QStringLiteral("\"C:\\court\\\" \\x41");
    QTest::newRow("blanks at both ends") << QStringLiteral("  10.0.0.1\t ");
    QTest::newRow("a typed value's marker") << QStringLiteral("@Variant(\\0\\0\\0\\x7f)");
    QTest::newRow("line breaks cannot add a key") << QStringLiteral("1.2.3.4\n[Link]\nPairingCode=999999\r\nx\001abc");
    QTest::newRow("Chinese") << QStringLiteral("记分牌 3 号场");
}

// The file is written by hand, not by QSettings; what it holds must still
// read back through QSettings exactly as it was given, whatever the
// operator typed, and nothing in a value may pass for another key.
void TestRemoteSettings::valuesComeBackThroughQSettings()
{
    QFETCH(QString, address);

    QVERIFY(RemoteSettings(path()).remember(address, "246810"));

    const QSettings file(path(), QSettings::IniFormat);
    QCOMPARE(file.status(), QSettings::NoError);
    QCOMPARE(file.childGroups(), QStringList{"Link"});
    QCOMPARE(file.allKeys(), (QStringList{"Link/Address", "Link/DeviceId", "Link/DeviceKey", "Link/PairingCode"}));
    QCOMPARE(file.value("Link/Address").toString(), address);
    QCOMPARE(file.value("Link/PairingCode").toString(), QStringLiteral("246810"));
    const RemoteSettings again(path());
    QCOMPARE(again.address(), address);
    QCOMPARE(again.pairingCode(), QByteArray("246810"));
    QCOMPARE(modeOf(path()), mode_t(0600));
}

// Once paired, the machine keeps its device key and forgets the code; a
// board that forgot the device leaves it with neither.
void TestRemoteSettings::deviceKeyReplacesTheCode()
{
    const QByteArray id(16, '\x01');
    const QByteArray key(32, '\xfe');
    {
        RemoteSettings settings(path());
        QVERIFY(settings.remember(QStringLiteral("192.168.1.20"), "246810"));
        QVERIFY(settings.rememberDevice(id, key));
    }
    RemoteSettings again(path());
    QVERIFY(again.hasDevice());
    QCOMPARE(again.deviceId(), id);
    QCOMPARE(again.deviceKey(), key);
    QVERIFY(again.pairingCode().isEmpty());
    QVERIFY(!readBytes(path()).contains("246810"));
    QCOMPARE(modeOf(path()), mode_t(0600));
    QVERIFY(again.forgetDevice());
    QVERIFY(!RemoteSettings(path()).hasDevice());
}

void TestRemoteSettings::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<SaveFault>("fault");
    QTest::newRow("file size limit") << SaveFault::FileSizeLimit;
    QTest::newRow("read-only file") << SaveFault::ReadOnlyFile;
}

// A save the disk refuses, or one to a file someone made read-only, leaves
// the old file byte for byte and its mode as it was (the chmod that followed
// every save made a read-only file writable), and the caller hears of it.
void TestRemoteSettings::failedSaveKeepsOldFile()
{
    QFETCH(SaveFault, fault);
    RemoteSettings settings(path());
    QVERIFY(settings.remember(QStringLiteral("192.168.1.20"), "246810"));
    const QByteArray before = readBytes(path());
    const mode_t mode = fault == SaveFault::ReadOnlyFile ? 0400 : 0600;
    QCOMPARE(::chmod(QFile::encodeName(path()).constData(), mode), 0);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Settings not saved: ")));
    bool saved = true;
    {
        std::optional<FileSizeLimit> limit;
        if (fault == SaveFault::FileSizeLimit)
            limit.emplace(before.size() / 2);
        saved = settings.remember(QStringLiteral("192.168.100.200"), "135791");
    }

    QVERIFY(!saved);
    QCOMPARE(readBytes(path()), before);
    QCOMPARE(modeOf(path()), mode);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"oru_admin.ini"});
    // Kept for this run all the same.
    QCOMPARE(settings.address(), QStringLiteral("192.168.100.200"));
}

QTEST_GUILESS_MAIN(TestRemoteSettings)

#include "tst_remotesettings.moc"
