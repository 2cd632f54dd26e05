#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "ui/glyphpictures.h"

// A text of the board, drawn literally (no markup) and centred in its box.
// Transparent unless made opaque; may be embossed ("raised").
class QPainter;

// Centres text in a box the way the eye judges it: the middle of the capitals
// (and of Chinese characters, which stand about as tall) on the box's middle.
// Centring the font's whole line box instead puts the digits low in fonts with
// tall ascents, such as the CJK fonts that stand in for 黑体.
void drawCentredText(QPainter& painter, const QRectF& box, const QString& text);

class BoardLabel : public QWidget {
    Q_OBJECT

public:
    explicit BoardLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }

    void setTextColor(const QColor& color);
    QColor textColor() const { return m_textColor; }

    void setRaised(bool raised);
    bool isRaised() const { return m_raised; }

    // The background colour is kept while transparent, so a cell made opaque
    // again shows the colour it had.
    void setOpaque(bool opaque);
    bool isOpaque() const { return m_opaque; }
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }

    // Size follows the text: width = advance of the text, height = line height.
    void setAutoSize(bool autoSize);
    bool autoSize() const { return m_autoSize; }

    // A text wider than the box is drawn in a font shrunk to the box's width.
    void setFitToBox(bool fit);
    bool fitToBox() const { return m_fitToBox; }
    // With fitting on, the font is also shrunk for the widest of these texts,
    // shown or not, so that every one of them is drawn at one size.
    void setSizingTexts(const QStringList& texts);
    QStringList sizingTexts() const { return m_sizingTexts; }

    QSize sizeHint() const override;

    // Raised text is drawn from pictures of its characters, drawn once per
    // look. Preparing a text the label will show draws them now, so that its
    // first showing costs no more than any other.
    void prepareText(const QString& text) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QSize textSize() const;
    void adjustToText();
    QFont drawingFont(const QString& text) const;
    QString widestSizingText() const;
    GlyphLook raisedLook(const QFont& font) const;
    void forgetFittedFonts() const;

    QString m_text;
    QStringList m_sizingTexts;
    // The font fitted to the widest sizing text, for this font and the box's
    // width m_fittedWidth, and the font each text was drawn in at that width.
    // Fitting measures the text at several sizes, each a font of its own to
    // load: a label drawing the same texts again is spared all of it. Kept
    // across resizes that keep the width, such as the one a widget gets when
    // first shown.
    mutable std::optional<QFont> m_steadyFont;
    mutable QHash<QString, QFont> m_fittedFonts;
    mutable int m_fittedWidth = -1;
    QColor m_textColor = Qt::black;
    QColor m_backgroundColor = Qt::white;
    bool m_raised = false;
    bool m_opaque = false;
    bool m_autoSize = false;
    bool m_fitToBox = false;
};
