/*
 * Tests PdfTextLayer, which reads Kangxi and supplement radicals as the ideographs they are drawn
 * as and mends the ToUnicode maps in a PDF to match, and writeMarkdownPdf's error reporting. Small
 * PDFs are built by hand in the layout QPdfWriter uses, so mend can be checked against a
 * cross-reference table that must still hold after the map changes length. Every test builds its
 * PdfTextLayer from the face m_face, which initTestCase sets up first.
 */
#include <QFontDatabase>
#include <QRawFont>
#include <QTemporaryDir>
#include <QtTest>

#include "tools/help_pdf/markdownpdf.h"
#include "pdf/pdftextlayer.h"
#include "ui/fonts.h"

class TestHelpPdf : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void radicalsReadAsTheirIdeographs_data();
    void radicalsReadAsTheirIdeographs();
    void mendRewritesTheMapsAndCountsTheOffsetsAnew();
    void aFileWithoutRadicalsIsLeftAsItIs();
    void aFileNotLaidOutAsQtWritesOneIsRefused_data();
    void aFileNotLaidOutAsQtWritesOneIsRefused();
    void aGuideThatCannotBeWrittenSaysWhy_data();
    void aGuideThatCannotBeWrittenSaysWhy();

private:
    // Set once in initTestCase and used by every test, both for the raw font behind each layer and
    // for writing the guide.
    QFont m_face;
};

namespace {

// A ToUnicode map as Qt 6.4 writes one: glyph 1 is 比 read as the Kangxi
// radical ⽐, glyph 2 an A, glyph 3 角 read as the supplement's ⻆.
const QByteArray RadicalMap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                              "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                              "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
                              "3 beginbfrange\n<0000> <0000> <0000>\n<0001> <0002> [<2F50> <0041> ]\n"
                              "<0003> <0003> <2EC6>\nendbfrange\n"
                              "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

QByteArray stream(const QByteArray& data, const QByteArray& extra = QByteArray())
{
    // The Length is the data's own size, so a fresh stream is always self-consistent; extra lands
    // inside the dictionary after it, as in fontWithMap(RadicalMap, " /Filter /FlateDecode"). For
    // data "abcd" this gives "<< /Length 4 >>\nstream\nabcd\nendstream\n".
    return "<< /Length " + QByteArray::number(data.size()) + extra + " >>\nstream\n" + data + "\nendstream\n";
}

// Objects one after another, numbered from 1, one cross-reference table
// and the trailer: a file laid out as QPdfWriter lays one out.
QByteArray pdfOf(const QList<QByteArray>& objects)
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Each offset is taken before its object is appended, so entry n points exactly at "n 0
        // obj".
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "endobj\n";
    }
    const qsizetype xref = pdf.size();
    // The header counts the free entry 0 as well: three objects give "0 4".
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // /Root 3 names the catalog, so callers place it third, as fontWithMap does.
    pdf += "trailer\n<<\n/Size " + QByteArray::number(objects.size() + 1) + "\n/Root 3 0 R\n>>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray fontWithMap(const QByteArray& map, const QByteArray& extra = QByteArray())
{
    // The font, object 1, points at the map, object 2.
    return pdfOf({"<< /Type /Font /ToUnicode 2 0 R >>\n", stream(map, extra), "<< /Type /Catalog >>\n"});
}

// Every line of the cross-reference table leads to its object, and the
// startxref to the table.
bool crossReferenceHolds(const QByteArray& pdf)
{
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    // The 9 skips the word "startxref"; the next line is the table's offset.
    const qsizetype xref = pdf.mid(startxref + 9).trimmed().split('\n').value(0).toLongLong();
    const QList<QByteArray> lines = pdf.mid(xref).split('\n');
    if (lines.value(0) != "xref")
        return false;
    // The second number of the "0 N" header; the loop starts at 1 to pass over the free entry.
    const int count = lines.value(1).split(' ').value(1).toInt();
    for (int n = 1; n < count; ++n) {
        const QByteArray entry = lines.value(n + 2);
        if (entry.size() != 19 || !pdf.mid(entry.left(10).toLongLong()).startsWith(QByteArray::number(n) + " 0 obj"))
            return false;
    }
    // A table holding only the free entry does not count as holding.
    return count > 1;
}

} // namespace

void TestHelpPdf::initTestCase()
{
    installFontSubstitutions();
    m_face = QFont(QString::fromUtf8(HeiTi));
}

// Unicode decomposes the Kangxi radicals; the supplement's are read as the
// ideograph the face draws with the same glyph; the rest stay as they are.
void TestHelpPdf::radicalsReadAsTheirIdeographs_data()
{
    QTest::addColumn<uint>("printed");
    QTest::addColumn<uint>("read");
    QTest::newRow("Kangxi radical 比") << 0x2F50u << 0x6BD4u;
    QTest::newRow("Kangxi radical 一, first of its block") << 0x2F00u << 0x4E00u;
    QTest::newRow("Kangxi radical 龠, last of its block") << 0x2FD5u << 0x9FA0u;
    QTest::newRow("supplement with a decomposition 母") << 0x2E9Fu << 0x6BCDu;
    QTest::newRow("supplement drawn as 角") << 0x2EC6u << 0x89D2u;
    QTest::newRow("the ideograph itself") << 0x6BD4u << 0x6BD4u;
    QTest::newRow("a digit") << uint('1') << uint('1');
    QTest::newRow("full-width colon, which NFKC would change") << 0xFF1Au << 0xFF1Au;
    QTest::newRow("unassigned, in the radicals' run") << 0x2FDFu << 0x2FDFu;
}

void TestHelpPdf::radicalsReadAsTheirIdeographs()
{
    QFETCH(uint, printed);
    QFETCH(uint, read);
    // A fresh layer for each row, from the face rendered for Simplified Chinese, so readAs sees
    // the glyphs that face draws.
    const PdfTextLayer layer(QRawFont::fromFont(m_face, QFontDatabase::SimplifiedChinese));
    QCOMPARE(uint(layer.readAs(printed)), read);
}

void TestHelpPdf::mendRewritesTheMapsAndCountsTheOffsetsAnew()
{
    const PdfTextLayer layer(QRawFont::fromFont(m_face, QFontDatabase::SimplifiedChinese));
    QByteArray pdf = fontWithMap(RadicalMap);
    QVERIFY(crossReferenceHolds(pdf));
    QString error;
    // The error is passed to QVERIFY2 so a refusal prints its reason.
    QVERIFY2(layer.mend(&pdf, &error), qPrintable(error));
    QVERIFY(error.isEmpty());
    QVERIFY(crossReferenceHolds(pdf));
    QVERIFY(pdf.contains("<0001> <6BD4>\n"));
    QVERIFY(pdf.contains("<0002> <0041>\n"));
    QVERIFY(pdf.contains("<0003> <89D2>\n"));
    // No radical code point survives anywhere in the file.
    QVERIFY(!pdf.contains("2F50") && !pdf.contains("2EC6"));
    // The map's stream length is its new length.
    const qsizetype streamAt = pdf.indexOf("stream\n", pdf.indexOf("2 0 obj")) + 7;
    // The 8 skips "/Length "; a Length left at the old size would put endstream elsewhere.
    const qsizetype length = pdf.mid(pdf.indexOf("/Length ", pdf.indexOf("2 0 obj")) + 8).split(' ').value(0).toLongLong();
    QVERIFY(pdf.mid(streamAt + length).startsWith("\nendstream"));
    // What follows the map moved and is still there, and the trailer too.
    QVERIFY(pdf.contains("3 0 obj\n<< /Type /Catalog >>\nendobj\n"));
    // Size 4 is still the three objects plus the free entry; the trailer keeps its place after the
    // table.
    QVERIFY(pdf.contains("trailer\n<<\n/Size 4\n/Root 3 0 R\n>>\n"));
    QVERIFY(pdf.endsWith("%%EOF\n"));
}

void TestHelpPdf::aFileWithoutRadicalsIsLeftAsItIs()
{
    const PdfTextLayer layer(QRawFont::fromFont(m_face, QFontDatabase::SimplifiedChinese));
    // The same map with both radicals already written as ideographs, so mend has nothing to change
    // and must leave every byte.
    const QByteArray plain = fontWithMap(QByteArray(RadicalMap).replace("2F50", "6BD4").replace("2EC6", "89D2"));
    QByteArray pdf = plain;
    QString error;
    QVERIFY2(layer.mend(&pdf, &error), qPrintable(error));
    QCOMPARE(pdf, plain);
}

// Anything else is refused with the reason, the bytes untouched: the build
// then stops instead of shipping a guide whose text cannot be searched.
void TestHelpPdf::aFileNotLaidOutAsQtWritesOneIsRefused_data()
{
    QTest::addColumn<QByteArray>("pdf");
    const QByteArray good = fontWithMap(RadicalMap);
    // The table's header, used below to rewrite its count.
    const qsizetype xref = good.lastIndexOf("xref\n0 4");
    QTest::newRow("no cross-reference table") << QByteArray("%PDF-1.4\n1 0 obj\n<< >>\nendobj\n%%EOF\n");
    // A digit put before the offset makes startxref point away from the table.
    QTest::newRow("startxref beside the table") << QByteArray(good).replace("startxref\n", "startxref\n1");
    // The 8 bytes "xref\n0 4" become "xref\n0 3", so three entry lines follow a header that claims
    // two objects.
    QTest::newRow("a table of more lines than it says") << QByteArray(good).replace(xref, 8, "xref\n0 3");
    QTest::newRow("a line without its kind") << QByteArray(good).replace(" 00000 n \n", " 00000 \n");
    // Object 1 is renamed 7 at its offset, so its entry no longer leads to "1 0 obj".
    QTest::newRow("an object not where the table says")
        << QByteArray(good).replace(good.indexOf("1 0 obj"), 1, "7");
    QTest::newRow("no object in use") << QByteArray("%PDF-1.4\nxref\n0 1\n0000000000 65535 f \ntrailer\n<< >>\n"
                                                    "startxref\n9\n%%EOF\n");
    // Object 2 is a dictionary with a Length but no stream after it.
    QTest::newRow("a map that is no stream") << pdfOf({"<< /ToUnicode 2 0 R >>\n", "<< /Length 4 >>\n"});
    QTest::newRow("a compressed map") << fontWithMap(RadicalMap, " /Filter /FlateDecode");
    // The bfrange array loses its closing bracket.
    QTest::newRow("a map cut short")
        << fontWithMap(QByteArray(RadicalMap).replace("<0041> ]", "<0041>"));
    QTest::newRow("a map without its codespace")
        << fontWithMap(QByteArray(RadicalMap).replace("endcodespacerange\n", QByteArray()));
}

void TestHelpPdf::aFileNotLaidOutAsQtWritesOneIsRefused()
{
    QFETCH(QByteArray, pdf);
    const PdfTextLayer layer(QRawFont::fromFont(m_face, QFontDatabase::SimplifiedChinese));
    const QByteArray before = pdf;
    QString error;
    QVERIFY(!layer.mend(&pdf, &error));
    QVERIFY(error.startsWith(QStringLiteral("cannot mend the text layer: ")));
    // A refused file must come back byte for byte as it was.
    QCOMPARE(pdf, before);
}

void TestHelpPdf::aGuideThatCannotBeWrittenSaysWhy_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("guide");
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<QString>("named");
    // No markdown, so no guide file is written and the error must name the guide.
    QTest::newRow("no guide") << QString() << QStringLiteral("none.md") << QStringLiteral("out.pdf")
                              << QStringLiteral("none.md");
    QTest::newRow("a picture that is not there") << QStringLiteral("# 说明\n\n![记分牌](board.png)\n")
                                                 << QStringLiteral("guide.md") << QStringLiteral("out.pdf")
                                                 << QStringLiteral("board.png");
    // The pdf's folder "gone" is never created inside the temporary folder.
    QTest::newRow("a folder that is not there") << QStringLiteral("# 说明\n\n比分 3x21\n") << QStringLiteral("guide.md")
                                                << QStringLiteral("gone/out.pdf") << QStringLiteral("gone");
}

void TestHelpPdf::aGuideThatCannotBeWrittenSaysWhy()
{
    QFETCH(QString, markdown);
    QFETCH(QString, guide);
    QFETCH(QString, pdf);
    QFETCH(QString, named);
    QTemporaryDir folder;
    // An empty markdown string stands for a guide that does not exist on disk.
    if (!markdown.isEmpty()) {
        QFile file(folder.filePath(guide));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(markdown.toUtf8());
    }
    QString error;
    // Every row must fail, name what was missing, and leave no output file behind.
    QVERIFY(!writeMarkdownPdf(folder.filePath(guide), folder.filePath(pdf), m_face, &error));
    QVERIFY2(error.contains(named), qPrintable(error));
    QVERIFY(!QFileInfo::exists(folder.filePath(pdf)));
}

QTEST_MAIN(TestHelpPdf)
#include "tst_helppdf.moc"
