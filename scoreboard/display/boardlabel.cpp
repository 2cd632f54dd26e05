#include "scoreboard/display/boardlabel.h"

#include "scoreboard/display/placedwidget.h"
#include "scoreboard/display/storedcolor.h"
#include "ui/glyphpictures.h"
#include "ui/textfit.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr qint32 kButtonHighlight = qint32(0xFF000014);
constexpr qint32 kButtonShadow = qint32(0xFF000010);

// A one-pixel emboss vanishes on 373-pixel digits seen from the stands, so the
// relief grows with the text.
int reliefDepth(const QFont& font)
{
    const int pixels = QFontInfo(font).pixelSize();
    return qMax(1, qRound(pixels / 90.0));
}

// Where the one line of text starts on its baseline when drawCentredText
// centres it.
QPointF centredBaseline(const QFont& font, const QRectF& box, const QString& text)
{
    const QFontMetricsF metrics(font);
    qreal capHeight = metrics.capHeight();
    if (capHeight <= 0)
        capHeight = metrics.ascent() * 0.7;
    const qreal left = box.left() + (box.width() - metrics.horizontalAdvance(text)) / 2;
    return QPointF(left, box.center().y() - capHeight / 2 + capHeight);
}

} // namespace

void drawCentredText(QPainter& painter, const QRectF& box, const QString& text)
{
    const QFontMetricsF metrics(painter.font());
    qreal capHeight = metrics.capHeight();
    if (capHeight <= 0)
        capHeight = metrics.ascent() * 0.7;
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    const qreal inkHeight = capHeight + (lines - 1) * metrics.lineSpacing();
    const qreal firstBaseline = box.center().y() - inkHeight / 2 + capHeight;
    const QRectF lineBox(
        box.left(), firstBaseline - metrics.ascent(), box.width(), lines * metrics.lineSpacing() + metrics.height());
    painter.drawText(lineBox, Qt::AlignHCenter | Qt::AlignTop, text);
}

BoardLabel::BoardLabel(QWidget* parent)
    : QWidget(parent)
{
}

void BoardLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    adjustToText();
    update();
}

void BoardLabel::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void BoardLabel::setRaised(bool raised)
{
    m_raised = raised;
    update();
}

void BoardLabel::setOpaque(bool opaque)
{
    m_opaque = opaque;
    update();
}

void BoardLabel::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void BoardLabel::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    adjustToText();
}

void BoardLabel::setFitToBox(bool fit)
{
    m_fitToBox = fit;
    update();
}

void BoardLabel::setSizingTexts(const QStringList& texts)
{
    m_sizingTexts = texts;
    forgetFittedFonts();
    update();
}

QSize BoardLabel::sizeHint() const
{
    return textSize();
}

// In design pixels, as the board's layout rules work: measured in the design
// font, whatever the scale the board is drawn at.
QSize BoardLabel::textSize() const
{
    const QFontMetricsF metrics(designFont(this));
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height())));
}

void BoardLabel::adjustToText()
{
    updateGeometry();
    if (m_autoSize)
        placeAtDesign(this, QRect(designRect(this).topLeft(), textSize()));
}

QFont BoardLabel::drawingFont(const QString& text) const
{
    if (!m_fitToBox || width() <= 0)
        return font();
    // Measuring every sizing text is most of a paint's cost: done again only
    // when the font or the box's width changes.
    if (m_fittedWidth != width())
        forgetFittedFonts();
    if (!m_steadyFont) {
        const QString widest = widestSizingText();
        m_steadyFont = widest.isEmpty() ? font() : fontFittingWidth(font(), widest, width());
        m_fittedWidth = width();
    }
    if (text.isEmpty())
        return *m_steadyFont;
    if (const auto known = m_fittedFonts.constFind(text); known != m_fittedFonts.constEnd())
        return *known;
    // A label whose text keeps changing (a name typed anew, a cue) must not
    // gather fonts for ever; the texts that repeat (scores) are few.
    if (m_fittedFonts.size() >= 64)
        m_fittedFonts.clear();
    return *m_fittedFonts.insert(text, fontFittingWidth(*m_steadyFont, text, width()));
}

void BoardLabel::forgetFittedFonts() const
{
    m_steadyFont.reset();
    m_fittedFonts.clear();
    m_fittedWidth = -1;
}

// Both points labels size themselves for the same hundred scores in the same
// font: the widest is measured once for both.
QString BoardLabel::widestSizingText() const
{
    static QHash<QString, QString> known;
    const QString key = font().key() + QChar(0) + m_sizingTexts.join(QChar(0));
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    if (known.size() >= 16)
        known.clear();
    const QFontMetricsF metrics(font());
    QString widest;
    qreal widestAdvance = -1;
    for (const QString& text : m_sizingTexts) {
        const qreal advance = metrics.horizontalAdvance(text);
        if (advance > widestAdvance) {
            widest = text;
            widestAdvance = advance;
        }
    }
    known.insert(key, widest);
    return widest;
}

GlyphLook BoardLabel::raisedLook(const QFont& font) const
{
    return GlyphLook{font, m_textColor, reliefDepth(font), colorFromStored(kButtonHighlight),
        colorFromStored(kButtonShadow), devicePixelRatioF()};
}

void BoardLabel::prepareText(const QString& text) const
{
    if (m_raised && GlyphPictures::canDraw(text))
        GlyphPictures::prepare(text, raisedLook(drawingFont(text)));
}

void BoardLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_opaque)
        painter.fillRect(rect(), m_backgroundColor);
    if (m_text.isEmpty())
        return;
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = drawingFont(m_text);
    painter.setFont(font);
    const QRectF box = rect();
    if (m_raised && GlyphPictures::canDraw(m_text)) {
        GlyphPictures::draw(painter, centredBaseline(font, box, m_text), m_text, raisedLook(font));
        return;
    }
    if (m_raised) {
        const int depth = reliefDepth(font);
        const QColor light = colorFromStored(kButtonHighlight);
        const QColor dark = colorFromStored(kButtonShadow);
        for (int d = depth; d >= 1; --d) {
            painter.setPen(dark);
            drawCentredText(painter, box.translated(d, d), m_text);
            painter.setPen(light);
            drawCentredText(painter, box.translated(-d, -d), m_text);
        }
    }
    painter.setPen(m_textColor);
    drawCentredText(painter, box, m_text);
}

void BoardLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        forgetFittedFonts();
        adjustToText();
    }
    QWidget::changeEvent(event);
}
