#include "tools/help_pdf/markdownpdf.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include "os/durablefile.h"
#include "pdf/pdftextlayer.h"

namespace {

// Wide enough to read the board's digits, narrow enough for an A4 column.
constexpr int PictureWidth = 600;
// Room between a table cell's text and its lines, in the page's pixels.
constexpr qreal CellPadding = 4;

// Every picture the text names, loaded from beside the text, so nothing
// depends on how a bare document resolves its resources.
bool addPictures(QTextDocument& document, const QString& markdown, const QDir& folder, QString* error)
{
    static const QRegularExpression picture(QStringLiteral(R"(!\[[^\]]*\]\(([^)\s]+)\))"));
    for (auto it = picture.globalMatch(markdown); it.hasNext();) {
        const QString name = it.next().captured(1);
        QImage image(folder.filePath(name));
        if (image.isNull()) {
            *error = QStringLiteral("cannot read the picture ") + folder.filePath(name);
            return false;
        }
        if (image.width() > PictureWidth)
            image = image.scaledToWidth(PictureWidth, Qt::SmoothTransformation);
        document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    }
    return true;
}

// Every table as wide as the text column and no wider: its columns share
// that width, a long cell wraps inside it, and no text touches a line.
void fitTables(QTextDocument& document)
{
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        QTextTableFormat format = table->format();
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setCellPadding(CellPadding);
        format.setCellSpacing(0);
        format.setBorderCollapse(true);
        format.setBorder(1);
        format.setBorderBrush(Qt::gray);
        table->setFormat(format);
    }
}

// Code is set in the desktop's fixed face, which has no Chinese. The Chinese
// in it ("http://记分牌IP:8080/") is drawn in the guide's own face, not in
// whichever CJK face the desktop falls back to first (Noto's Japanese one,
// whose forms differ from the mainland's).
void chineseInCodeFromFace(QTextDocument& document, const QFont& face)
{
    const QString faceFamily = QFontInfo(face).family();
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextCharFormat format = it.fragment().charFormat();
            if (!format.fontFixedPitch() || format.fontFamilies().toStringList().contains(faceFamily))
                continue;
            // The fixed face by the name the desktop resolved "monospace"
            // to: an alias first in the list would make the face the first
            // family found, for the Latin too.
            format.setFontFamilies(QStringList{QFontInfo(format.font()).family(), faceFamily});
            cursor.setPosition(it.fragment().position());
            cursor.setPosition(it.fragment().position() + it.fragment().length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
}

// The face without OpenType shaping. Shaped, Noto Sans CJK's 'locl' feature
// swaps the digits of a Latin run ("3x21", "Ctrl+1") for glyphs its
// character map does not name, and Qt's PDF engine, which reads a glyph's
// text from that map alone, writes no text for them: a reader got "3x".
// Chinese and Latin need no shaping to be drawn right; kerning is all that
// goes.
QFont unshaped(QFont font)
{
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QByteArray printed(QTextDocument& document, const QString& title)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&out);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("Shuttlemark"));
    pdf.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter));
    // Laid out at the desktop's 96 dpi on the page's printable area, so a
    // picture's pixels and the text column are measured alike.
    pdf.setResolution(96);
    document.setPageSize(QSizeF(pdf.width(), pdf.height()));
    document.print(&pdf);
    return out.data();
}

} // namespace

bool writeMarkdownPdf(const QString& markdownPath, const QString& pdfPath, const QFont& font, QString* error)
{
    QFile source(markdownPath);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + markdownPath;
        return false;
    }
    const QString markdown = QString::fromUtf8(source.readAll());

    QTextDocument document;
    document.setDefaultFont(unshaped(font));
    document.setMarkdown(markdown);
    // After the text: setting the text clears the document's resources.
    if (!addPictures(document, markdown, QFileInfo(markdownPath).dir(), error))
        return false;
    fitTables(document);
    chineseInCodeFromFace(document, font);

    QByteArray pdf = printed(document, QFileInfo(pdfPath).completeBaseName());
    // Qt's maps turn some Chinese back into look-alike radicals; the
    // document's face tells which ideograph each radical is drawn as.
    const PdfTextLayer textLayer(QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese));
    return textLayer.mend(&pdf, error) && DurableFile::replace(pdfPath, pdf, 0644, error);
}
