#include "scoreboard/sheet/scoresheet.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>

#include "os/durablefile.h"
#include "pdf/pdftextlayer.h"
#include "scoreboard/sheet/matchrecord.h"
#include "scoreboard/sheet/sheetpainter.h"

namespace {

// Ten device units a millimetre, so the layout is measured in 0.1 mm.
constexpr int Resolution = 254;
constexpr qreal MarginMm = 10;

QString title(const MatchRecord& record)
{
    return record.matchName.isEmpty() ? QStringLiteral("记分表") : record.matchName;
}

} // namespace

QFont ScoreSheet::face(qreal pointSize, bool bold)
{
    // The board's own Chinese face (ui/fonts.cpp maps 黑体 onto it); its
    // Latin letters and digits print well too, so one face serves a sheet.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    // Shaped, the face's 'locl' feature swaps the digits after a Latin
    // letter ("3x21") for glyphs its character map does not name, and Qt's
    // PDF engine then writes no text for them: a reader would get "3x".
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QByteArray ScoreSheet::pdf(const JournalReading& reading, QString* error)
{
    const MatchRecord record = MatchRecord::fromJournal(reading);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&out);
        writer.setTitle(title(record));
        writer.setCreator(QStringLiteral("Shuttlemark"));
        writer.setResolution(Resolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
            QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter));
        QPainter painter(&writer);
        SheetPainter(&painter, &writer, record).paint();
    }
    QByteArray bytes = out.data();
    // Qt's maps turn some Chinese back into look-alike radicals; the face
    // tells which ideograph each radical is drawn as.
    const PdfTextLayer textLayer(QRawFont::fromFont(face(10), QFontDatabase::SimplifiedChinese));
    if (!textLayer.mend(&bytes, error))
        return QByteArray();
    return bytes;
}

bool ScoreSheet::writePdf(const JournalReading& reading, const QString& path, QString* error)
{
    const QByteArray bytes = pdf(reading, error);
    return !bytes.isEmpty() && DurableFile::replace(path, bytes, 0644, error);
}
