#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include "scoreboard/shell/scoreboardwindow.h"
#include "tests/support/fakeplatform.h"

class TestHelpDocument : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pdfIsMadeWithPagesAndTheBoardsFace();
    void textComesBackAsPrinted_data();
    void textComesBackAsPrinted();
    void noCharacterComesBackAsALookAlike();
    void textStaysInsideTheMargins();
    void helpOpensTheDocumentBesideTheProgram_data();
    void helpOpensTheDocumentBesideTheProgram();

private:
    // The guide's text as pdftotext reads it, without the spaces and line
    // ends of its layout.
    QString m_text;
};

namespace {

// A4 in points, and the 18 mm margins the guide is printed with.
constexpr double PageWidth = 595.28;
constexpr double Margin = 18 / 25.4 * 72;

QByteArray helpPdf()
{
    QFile pdf(QStringLiteral(SHUTTLEMARK_HELP_PDF));
    return pdf.open(QIODevice::ReadOnly) ? pdf.readAll() : QByteArray();
}

// pdftotext, from poppler-utils, on the built guide.
QString pdfToText(const QStringList& options)
{
    QProcess run;
    run.start(QStringLiteral("pdftotext"), options + QStringList{QStringLiteral(SHUTTLEMARK_HELP_PDF), QStringLiteral("-")});
    if (!run.waitForFinished(60'000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return QString();
    return QString::fromUtf8(run.readAllStandardOutput());
}

QString withoutSpaces(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

struct Word {
    double xMin;
    double xMax;
    QString text;
};

QList<Word> wordsWithBoxes()
{
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    QList<Word> words;
    for (auto it = word.globalMatch(pdfToText({QStringLiteral("-bbox")})); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.append({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    }
    return words;
}

} // namespace

void TestHelpDocument::initTestCase()
{
    m_text = withoutSpaces(pdfToText({QStringLiteral("-enc"), QStringLiteral("UTF-8")}));
    QVERIFY2(!m_text.isEmpty(), "pdftotext (poppler-utils) read nothing from the help PDF");
}

// The build made the guide: a PDF of a few pages with the board's CJK face
// embedded, or a reader would show boxes where the Chinese should be.
void TestHelpDocument::pdfIsMadeWithPagesAndTheBoardsFace()
{
    const QByteArray pdf = helpPdf();
    QVERIFY2(pdf.startsWith("%PDF-"), "no help PDF was built");
    const QString text = QString::fromLatin1(pdf);
    const int pages = int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
    QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
    QVERIFY(pdf.contains("/BaseFont /NotoSansCJKsc-Regular"));
    // The two pictures of the guide are in it.
    QVERIFY(pdf.count("/Subtype /Image") >= 2);
}

// What a reader searches for or copies comes back as it is printed: the
// Chinese as its ideographs, digits after Latin letters, the shortcuts, the
// keys of the starter file, Chinese inside an address.
void TestHelpDocument::textComesBackAsPrinted_data()
{
    QTest::addColumn<QString>("printed");
    QTest::newRow("比, 一, 方, 示: Kangxi radicals by Qt's map")
        << QStringLiteral("一方赢得两局后按 Ctrl+J，屏幕显示“比赛结束”和获胜方的名字。");
    QTest::newRow("角: a radical of the supplement") << QStringLiteral("屏幕左上角 1024×768 或 1366×768 的窗口");
    QTest::newRow("digits after an x") << QStringLiteral("默认计分制 3x21 为每局 21 分");
    QTest::newRow("every scheme's name") << QStringLiteral("（3x15、2x21+11、1x21、5x11）");
    QTest::newRow("a digit after a plus, in a table") << QStringLiteral("A+1分（左方得分）");
    QTest::newRow("second shortcuts") << QStringLiteral("Ctrl+Shift+1");
    QTest::newRow("the widest shortcut cell") << QStringLiteral("Ctrl+Alt+Z / Ctrl+Alt+T");
    QTest::newRow("the remote starts with the board")
        << QStringLiteral("ServerAtStart=1，遥控服务随记分牌启动：记分牌一启动就在 TCP 端口 9000 上等待遥控器");
    QTest::newRow("every point saved") << QStringLiteral("SaveEveryPoint=1，每一分都保存");
    QTest::newRow("the board fills its screen") << QStringLiteral("FillScreen=1，占满屏幕");
    QTest::newRow("pairing once, then the device key")
        << QStringLiteral("输入一次六位配对码后，它们用记分牌发给的专用密钥登录");
    QTest::newRow("Chinese in an address") << QStringLiteral("http://记分牌IP:8080/live");
    QTest::newRow("where the guide is when the desktop cannot open it")
        << QStringLiteral("记分牌会提示这个文件的位置");
}

void TestHelpDocument::textComesBackAsPrinted()
{
    QFETCH(QString, printed);
    QVERIFY2(m_text.contains(withoutSpaces(printed)), qPrintable(printed));
}

// No radical stands in for an ideograph anywhere, and no glyph came back
// as nothing a reader could use.
void TestHelpDocument::noCharacterComesBackAsALookAlike()
{
    for (const uint c : m_text.toUcs4())
        QVERIFY2((c < 0x2E80 || c > 0x2FDF) && c != 0xFFFD && c >= 0x20,
            qPrintable(QStringLiteral("U+%1").arg(c, 4, 16, QLatin1Char('0'))));
}

// Every word on every page, the shortcut table's right-hand column among
// them, lies between the page's margins.
void TestHelpDocument::textStaysInsideTheMargins()
{
    const QList<Word> words = wordsWithBoxes();
    QVERIFY(words.size() > 200);
    bool sawWidestCell = false;
    for (const Word& word : words) {
        QVERIFY2(word.xMin >= Margin && word.xMax <= PageWidth - Margin,
            qPrintable(QStringLiteral("%1 at %2 … %3").arg(word.text).arg(word.xMin).arg(word.xMax)));
        sawWidestCell = sawWidestCell || word.text == QStringLiteral("Ctrl+Shift+2");
    }
    QVERIFY(sawWidestCell);
}

void TestHelpDocument::helpOpensTheDocumentBesideTheProgram_data()
{
    QTest::addColumn<bool>("desktopOpensIt");
    QTest::newRow("the desktop opens it") << true;
    QTest::newRow("no program for PDF") << false;
}

// Put beside the program as scripts/run.sh does, the guide is what 帮助 hands
// to the desktop. A desktop that takes nothing gets a notice naming the
// file, which holds nothing up.
void TestHelpDocument::helpOpensTheDocumentBesideTheProgram()
{
    QFETCH(bool, desktopOpensIt);
    FakePlatform platform;
    platform.documentsOpen = desktopOpensIt;
    const QString besideProgram = platform.ownFolder.filePath(QStringLiteral("帮助.pdf"));
    QVERIFY(QFile::copy(QStringLiteral(SHUTTLEMARK_HELP_PDF), besideProgram));
    ScoreboardWindow window(platform);
    const int messagesBefore = int(platform.messages.size());
    window.contextMenu()->findChild<QAction*>(QStringLiteral("N_help"))->trigger();
    QCOMPARE(platform.openedDocuments.size(), 1);
    QCOMPARE(QFileInfo(platform.openedDocuments[0]).canonicalFilePath(), QFileInfo(besideProgram).canonicalFilePath());
    QCOMPARE(platform.modalCalls, 0);
    const QList<FakePlatform::Message> told = platform.messages.mid(messagesBefore);
    if (desktopOpensIt) {
        QVERIFY(told.isEmpty());
        return;
    }
    QCOMPARE(told.size(), 1);
    QVERIFY(!told[0].modal);
    QCOMPARE(told[0].title, QStringLiteral("提示"));
    QVERIFY2(told[0].text.contains(platform.openedDocuments[0]), qPrintable(told[0].text));
    QVERIFY(told[0].text.contains(QStringLiteral("无法打开帮助文件")));
}

QTEST_MAIN(TestHelpDocument)
#include "tst_helpdocument.moc"
