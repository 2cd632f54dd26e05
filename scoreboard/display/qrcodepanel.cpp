#include "scoreboard/display/qrcodepanel.h"

#include <QFontMetrics>
#include <QPainter>

#include <qrencode.h>

namespace {

// Four modules of white around the code, as the standard asks, so the
// camera sees where it ends against the black board.
constexpr int QuietZone = 4;
// White beside the caption, so its first and last letters stand clear.
constexpr int CaptionMargin = 12;

// Noto Sans CJK, installed with the board for its Chinese, has narrower digits
// than the default face: the address is as wide as the panel allows, so
// narrower digits are taller. Without it Qt picks the nearest face.
QFont captionFont(int pixelSize)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

int captionHeight(int pixelSize)
{
    return pixelSize * 3 / 2;
}

} // namespace

QrCodePanel::QrCodePanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnl_qrcode"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

bool QrCodePanel::showText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QRcode* code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return false;
    m_text = text;
    m_size = code->width;
    m_dark.assign(std::size_t(m_size * m_size), false);
    for (int i = 0; i < m_size * m_size; ++i)
        m_dark[std::size_t(i)] = (code->data[i] & 1) != 0;
    QRcode_free(code);
    update();
    return true;
}

QString QrCodePanel::caption() const
{
    QString shown = m_text;
    if (shown.startsWith(QStringLiteral("http://")))
        shown.remove(0, 7);
    if (shown.endsWith(QLatin1Char('/')))
        shown.chop(1);
    return shown;
}

int QrCodePanel::captionPixelSize(const QString& caption, const QSize& panel)
{
    const int largest = qMax(8, panel.height() / 9);
    const int room = panel.width() - 2 * CaptionMargin;
    // Text width grows in step with the pixel size, near enough: measure once
    // at the largest size and scale down, then make sure.
    const int wide = QFontMetrics(captionFont(largest)).horizontalAdvance(caption);
    int size = wide <= room ? largest : qMax(8, largest * room / qMax(1, wide));
    while (size > 8 && QFontMetrics(captionFont(size)).horizontalAdvance(caption) > room)
        --size;
    return size;
}

void QrCodePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_size == 0)
        return;
    const int pixelSize = captionPixelSize(caption(), size());
    const int textHeight = captionHeight(pixelSize);
    const int side = qMin(width(), height() - textHeight);
    const int module = side / (m_size + 2 * QuietZone);
    const int drawn = module * m_size;
    const QPoint origin((width() - drawn) / 2, (side - drawn) / 2);
    for (int y = 0; y < m_size; ++y) {
        for (int x = 0; x < m_size; ++x) {
            if (isDark(x, y))
                painter.fillRect(origin.x() + x * module, origin.y() + y * module, module, module, Qt::black);
        }
    }
    // The code's own quiet zone is white already; the caption sits in the
    // band below it, up against the zone but never inside the code.
    painter.setFont(captionFont(pixelSize));
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, height() - textHeight, width(), textHeight), Qt::AlignCenter, caption());
}
