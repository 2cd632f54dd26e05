#include "scoreboard/settings/boardsettings.h"
#include "scoreboard/settings/remotelinksettings.h"
#include "scoreboard/settings/settingkeys.h"
#include "scoreboard/settings/settingsfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// ---- the README's list of keys, as the key table gives it -------------------

const char ReadmeHeading[] = "## The settings file `oru.ini`";

QByteArray code(const QByteArray& text)
{
    return '`' + text + '`';
}

QByteArray colorName(qint32 value)
{
    using namespace SettingColors;
    switch (value) {
    case Black: return "black";
    case Red: return "red";
    case Lime: return "lime";
    case Green: return "green";
    case Yellow: return "yellow";
    case White: return "white";
    case HotLight: return "desktop hot-light colour";
    default: return "0x" + QByteArray::number(quint32(value), 16).toUpper();
    }
}

QByteArray typeName(SettingType type)
{
    switch (type) {
    case SettingType::Text: return "text";
    case SettingType::Path: return "picture file";
    case SettingType::Integer: return "integer";
    case SettingType::Boolean: return "boolean";
    case SettingType::Color: return "colour";
    case SettingType::Font: return "font: face, size in points, colour, style";
    case SettingType::GameScores: return "integer";
    }
    return {};
}

QByteArray keysOf(const SettingKey& row)
{
    const QByteArray key(row.key);
    switch (row.type) {
    case SettingType::Font:
        return code(key + FontKeys::nameSuffix) + ", " + code(key + FontKeys::sizeSuffix) + ", "
            + code(key + FontKeys::colorSuffix) + ", " + code(key + FontKeys::styleSuffix);
    case SettingType::GameScores: return code(gameScoreKey(1, 'A')) + " … " + code(gameScoreKey(gameScoreSlots, 'B'));
    default: return code(key);
    }
}

QByteArray defaultOf(const SettingKey& row, const SettingDefault& fallback)
{
    switch (fallback.kind) {
    case SettingDefault::Kind::NotRead: return "not read";
    case SettingDefault::Kind::FromMachine: return fallback.text;
    case SettingDefault::Kind::AsBoard: return "the board's";
    case SettingDefault::Kind::Fixed: break;
    }
    const QByteArray number = QByteArray::number(fallback.number);
    switch (row.type) {
    case SettingType::Text:
    case SettingType::Path: return *fallback.text ? code(fallback.text) : QByteArray("empty");
    case SettingType::Color: return code(number) + ' ' + colorName(fallback.number);
    case SettingType::Font:
        return code(FontKeys::defaultName) + ", " + code(number) + ", "
            + code(QByteArray::number(FontKeys::defaultColor)) + ", " + code(FontKeys::defaultStyle);
    case SettingType::Integer:
    case SettingType::Boolean:
    case SettingType::GameScores: return code(number);
    }
    return {};
}

QByteArray keyTableAsMarkdown()
{
    QByteArray table = "| section | key | type | board default | dialog default | what it is |\n"
                       "| --- | --- | --- | --- | --- | --- |\n";
    for (const SettingKey& row : settingKeys) {
        table += "| " + code(row.section) + " | " + keysOf(row) + " | " + typeName(row.type) + " | "
            + defaultOf(row, row.board) + " | " + defaultOf(row, row.dialog) + " | " + row.meaning + " |\n";
    }
    return table;
}

// The table lines of the README's section on oru.ini.
QByteArray readmeKeyTable()
{
    QFile readme(QStringLiteral(SHUTTLEMARK_SOURCE_DIR "/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return "<no README.md>";
    const QList<QByteArray> lines = readme.readAll().split('\n');
    QByteArray table;
    bool inSection = false;
    for (const QByteArray& line : lines) {
        if (line.startsWith("## "))
            inSection = line == ReadmeHeading;
        else if (inSection && line.startsWith('|'))
            table += line + '\n';
    }
    return table;
}

// ---- the board's settings in one comparable text -----------------------------

QByteArray fontText(const FontSpec& font)
{
    return font.name + ' ' + QByteArray::number(font.size) + ' ' + QByteArray::number(font.color) + ' '
        + fontStyleToText(font.style);
}

QByteArray describe(const BoardSettings& s)
{
    QByteArray text;
    const auto line
        = [&text](const char* name, const QByteArray& value) { text += QByteArray(name) + '=' + value + '\n'; };
    const auto number = [&line](const char* name, qint64 value) { line(name, QByteArray::number(value)); };
    line("title", s.title);
    line("teamA", s.teamA);
    line("teamB", s.teamB);
    line("playerA", s.playerA);
    line("playerB", s.playerB);
    line("matchName", s.matchName);
    line("logoA", s.logoA);
    line("logoB", s.logoB);
    number("logoWidth", s.logoWidth);
    number("showMode", s.showMode);
    number("firstServeA", s.firstServeA);
    number("backgroundColor", s.backgroundColor);
    number("gamesWonColor", s.gamesWonColor);
    number("pointsColor", s.pointsColor);
    number("winningCellColor", s.winningCellColor);
    number("serveLightColorIndex", s.serveLightColorIndex);
    number("gameNumberColor", s.gameNumberColor);
    number("gameScoreColor", s.gameScoreColor);
    number("gamesWonBoxDigitsColor", s.gamesWonBoxDigitsColor);
    number("gamesWonBoxBackgroundColor", s.gamesWonBoxBackgroundColor);
    number("separatorColor", s.separatorColor);
    number("countdownColor", s.countdownColor);
    number("timeoutMarkerColor", s.timeoutMarkerColor);
    line("titleFont", fontText(s.titleFont));
    line("teamFont", fontText(s.teamFont));
    line("playerFont", fontText(s.playerFont));
    line("bannerFont", fontText(s.bannerFont));
    return text;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
}

} // namespace

class TestSettingKeys : public QObject {
    Q_OBJECT

private slots:
    void readmeListsEveryKey();
    void keyNamesAreDistinct();

    void boardReadsEachKeyWithItsDefault_data();
    void boardReadsEachKeyWithItsDefault();
    void remoteLinkReadsItsOwnSection_data();
    void remoteLinkReadsItsOwnSection();
    void doublesNamesThePairInOneLine_data();
    void doublesNamesThePairInOneLine();
};

void TestSettingKeys::readmeListsEveryKey()
{
    const QByteArray expected = keyTableAsMarkdown();
    if (readmeKeyTable() == expected)
        return;
    // The table to paste under the README's heading.
    const QString pasteFrom = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("oru-ini-keys.md"));
    writeBytes(pasteFrom, expected);
    QFAIL(qPrintable(QStringLiteral("README.md's table under \"%1\" differs from the key table; "
                                    "the table as it should be is in %2")
                         .arg(QString::fromUtf8(ReadmeHeading), pasteFrom)));
}

// The file matches names without regard to case, so two rows differing only
// in case would read and write one key.
void TestSettingKeys::keyNamesAreDistinct()
{
    QSet<QByteArray> seen;
    const auto claim = [&seen](const QByteArray& section, const QByteArray& key) {
        const QByteArray name = section.toLower() + '/' + key.toLower();
        QVERIFY2(!seen.contains(name), name.constData());
        seen.insert(name);
    };
    for (const SettingKey& row : settingKeys) {
        const QByteArray key(row.key);
        switch (row.type) {
        case SettingType::Font:
            for (const char* suffix :
                {FontKeys::nameSuffix, FontKeys::sizeSuffix, FontKeys::colorSuffix, FontKeys::styleSuffix})
                claim(row.section, key + suffix);
            break;
        case SettingType::GameScores:
            for (int slot = 1; slot <= gameScoreSlots; ++slot) {
                claim(row.section, gameScoreKey(slot, 'A'));
                claim(row.section, gameScoreKey(slot, 'B'));
            }
            break;
        default: claim(row.section, key);
        }
    }
}

void TestSettingKeys::boardReadsEachKeyWithItsDefault_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray boardDefaults = "title=标  题\n"
                                     "teamA=参赛队1\n"
                                     "teamB=参赛队2\n"
                                     "playerA=姓名1\n"
                                     "playerB=姓名2\n"
                                     "matchName=\n"
                                     "logoA=\n"
                                     "logoB=\n"
                                     "logoWidth=228\n"
                                     "showMode=0\n"
                                     "firstServeA=1\n"
                                     "backgroundColor=0\n"
                                     "gamesWonColor=65535\n"
                                     "pointsColor=65280\n"
                                     "winningCellColor=32768\n"
                                     "serveLightColorIndex=4\n"
                                     "gameNumberColor=16777215\n"
                                     "gameScoreColor=16777215\n"
                                     "gamesWonBoxDigitsColor=0\n"
                                     "gamesWonBoxBackgroundColor=16777215\n"
                                     "separatorColor=-16777190\n"
                                     "countdownColor=255\n"
                                     "timeoutMarkerColor=65535\n"
                                     "titleFont=宋体 12 0 []\n"
                                     "teamFont=宋体 9 0 []\n"
                                     "playerFont=宋体 9 0 []\n"
                                     "bannerFont=宋体 9 0 []\n";
    QTest::newRow("no file") << QByteArray() << boardDefaults;
    // What the dialog keeps for itself must not reach the board.
    QTest::newRow("dialog-only keys") << QByteArray("[SYS]\nEnd=完\nmode=2\nIP=10.0.0.1\n") << boardDefaults;

    // Every key a value of its own, so a field read from a neighbour's key
    // shows up as a wrong line.
    QTest::newRow("every key set") << QByteArray("[SYS]\n"
                                                 "Title=决赛\n"
                                                 "Term1=北京\n"
                                                 "Term2=上海\n"
                                                 "name1=林丹\n"
                                                 "name2=李宗伟\n"
                                                 "MatchName=男单\n"
                                                 "logo1=a.png\n"
                                                 "logo2=b.png\n"
                                                 "image_W=300\n"
                                                 "ShowMode=1\n"
                                                 "FQQat1=0\n"
                                                 "COLOR=1\n"
                                                 "COLOR_Game=2\n"
                                                 "COLOR_score=3\n"
                                                 "COLOR_Win=4\n"
                                                 "COLOR_FQQ=5\n"
                                                 "COLOR_GameNo=6\n"
                                                 "COLOR_GameScore=7\n"
                                                 "COLOR_GameColor_B=8\n"
                                                 "COLOR_GameBack_B=9\n"
                                                 "COLOR_Separator1=10\n"
                                                 "COLOR_Pause=11\n"
                                                 "COLOR_T=12\n"
                                                 "[Font]\n"
                                                 "Title_FontName=黑体\n"
                                                 "Title_FontSize=40\n"
                                                 "Title_FontColor=13\n"
                                                 "Title_FontStyle=[fsBold]\n"
                                                 "Term1_FontSize=41\n"
                                                 "Person1_FontSize=42\n"
                                                 "pnl_end_FontSize=43\n")
                                   << QByteArray("title=决赛\n"
                                                 "teamA=北京\n"
                                                 "teamB=上海\n"
                                                 "playerA=林丹\n"
                                                 "playerB=李宗伟\n"
                                                 "matchName=男单\n"
                                                 "logoA=a.png\n"
                                                 "logoB=b.png\n"
                                                 "logoWidth=300\n"
                                                 "showMode=1\n"
                                                 "firstServeA=0\n"
                                                 "backgroundColor=1\n"
                                                 "gamesWonColor=2\n"
                                                 "pointsColor=3\n"
                                                 "winningCellColor=4\n"
                                                 "serveLightColorIndex=5\n"
                                                 "gameNumberColor=6\n"
                                                 "gameScoreColor=7\n"
                                                 "gamesWonBoxDigitsColor=8\n"
                                                 "gamesWonBoxBackgroundColor=9\n"
                                                 "separatorColor=10\n"
                                                 "countdownColor=11\n"
                                                 "timeoutMarkerColor=12\n"
                                                 "titleFont=黑体 40 13 [fsBold]\n"
                                                 "teamFont=宋体 41 0 []\n"
                                                 "playerFont=宋体 42 0 []\n"
                                                 "bannerFont=宋体 43 0 []\n");
}

void TestSettingKeys::boardReadsEachKeyWithItsDefault()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("oru.ini"));
    if (!content.isEmpty())
        writeBytes(path, content);

    QCOMPARE(describe(loadBoardSettings(SettingsFile(path))), expected);
    if (content.isEmpty())
        QCOMPARE(describe(scoreboardDefaults()), expected);
}

void TestSettingKeys::remoteLinkReadsItsOwnSection_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("appName");
    QTest::addColumn<QByteArray>("playerA");
    QTest::addColumn<QByteArray>("playerB");
    QTest::addColumn<QByteArray>("pairingCode"); // empty: a fresh one must be made

    const QByteArray machine = "192.168.7.7";
    QTest::newRow("no file") << QByteArray() << machine << QByteArray("HVT") << QByteArray("姓名1")
                             << QByteArray("姓名2") << QByteArray();
    // The dialog's address field lives in [SYS] and does not feed the server.
    QTest::newRow("dialog's address") << QByteArray("[SYS]\nIP=10.0.0.1\nname1=林丹\n") << machine << QByteArray("HVT")
                                      << QByteArray("林丹") << QByteArray("姓名2") << QByteArray();
    QTest::newRow("set by hand") << QByteArray(
        "[SYS]\nname2=李宗伟\n[SYSTEM]\nIP=10.0.0.2\nRemoteAppName=COURT2\nPairingCode= 012345\n")
                                 << QByteArray("10.0.0.2") << QByteArray("COURT2") << QByteArray("姓名1")
                                 << QByteArray("李宗伟") << QByteArray("012345");
    // A code no remote could type is replaced, not used.
    for (const char* unusable : {"12345", "1234567", "12a456", "１２３４５６"}) {
        QTest::addRow("pairing code %s", unusable)
            << QByteArray("[SYSTEM]\nPairingCode=") + unusable + '\n'
            << machine << QByteArray("HVT") << QByteArray("姓名1") << QByteArray("姓名2") << QByteArray();
    }
}

void TestSettingKeys::remoteLinkReadsItsOwnSection()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, appName);
    QFETCH(QByteArray, playerA);
    QFETCH(QByteArray, playerB);
    QFETCH(QByteArray, pairingCode);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("oru.ini"));
    if (!content.isEmpty())
        writeBytes(path, content);
    SettingsFile file(path);

    const RemoteLinkSettings link = loadRemoteLinkSettings(file, "192.168.7.7");
    QCOMPARE(link.address, address);
    QCOMPARE(link.appName, appName);
    QVERIFY2(isPairingCode(link.pairingCode), link.pairingCode.constData());
    if (!pairingCode.isEmpty())
        QCOMPARE(link.pairingCode, pairingCode);
    // Made once and kept: the next start, and the settings dialog, see the same.
    QCOMPARE(SettingsFile(path).readString("SYSTEM", "PairingCode", ""), link.pairingCode);
    QCOMPARE(pairingCodeOf(file), link.pairingCode);
    QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    SettingsFile(path).writeString("SYSTEM", "Title", "kept private");
    QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    QCOMPARE(playerNameA(file), playerA);
    QCOMPARE(playerNameB(file), playerB);
}

void TestSettingKeys::doublesNamesThePairInOneLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("names");

    QTest::newRow("pairs") << QByteArray("[SYS]\nDoubles=1\nname1=A\nname1b=B\nname2=C\nname2b=D\n")
                           << QByteArray("A / B|C / D");
    QTest::newRow("one partner missing") << QByteArray("[SYS]\nDoubles=1\nname1=A\nname1b= \nname2=C\nname2b=D\n")
                                         << QByteArray("A|C / D");
    QTest::newRow("partners in singles") << QByteArray("[SYS]\nDoubles=0\nname1=A\nname1b=B\nname2=C\nname2b=D\n")
                                         << QByteArray("A|C");
}

// The bottom row and the logo mode's top row name a side in one line.
void TestSettingKeys::doublesNamesThePairInOneLine()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, names);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("oru.ini"));
    writeBytes(path, content);
    const BoardSettings s = loadBoardSettings(SettingsFile(path));
    QCOMPARE(s.playerA + '|' + s.playerB, names);
}

QTEST_GUILESS_MAIN(TestSettingKeys)

#include "tst_settingkeys.moc"
