#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRect>
#include <QString>

#include <functional>

class QObject;
class QPainter;

// How a text of large glyphs is drawn: its font and colour and, for raised
// text, a relief `reliefDepth` pixels deep, dark below right of the glyphs
// and light above left.
struct GlyphLook {
    QFont font;
    QColor color;
    int reliefDepth = 0;
    QColor light;
    QColor dark;
    // Device pixels per pixel of the screen drawn on: pictures are drawn at
    // the screen's own resolution, or a scaled desktop would blur them.
    qreal devicePixelRatio = 1.0;
};

// Large text drawn from pictures of its characters. Each character is drawn
// once per look (font, size, colours, relief) into a picture that is then
// only copied: filling the outlines of a 373-pixel digit nine times for its
// relief costs many times more than copying its picture, and the board's
// digits and the countdown change one or two characters at a time.
// Pictures are kept for the whole run, within a bound on their pixels.
namespace GlyphPictures {

// One line of characters that each stand alone: no line breaks, combining
// marks or surrogate pairs. Other text is drawn by the caller as before.
bool canDraw(const QString& text);

// Draws text with the left end of its baseline at origin.
void draw(QPainter& painter, const QPointF& origin, const QString& text, const GlyphLook& look);

// Has the pictures text needs drawn ahead of their use, without showing them:
// once something has been drawn from pictures (the first frame), one per turn
// of the event loop.
void prepare(const QString& text, const GlyphLook& look);

// Runs work in a turn of the event loop after something has been drawn from
// pictures (the first frame), or in the next turn once that has happened; at
// once without an event loop. Nothing runs for a context already gone. For
// work that only feeds prepare: measuring the texts to prepare costs as much
// as the frame's own text, and nothing is gained by doing it before.
void afterFirstFrame(QObject* context, std::function<void()> work);

// The pixels character `index` of text covers when drawn from origin,
// relief included: what a change of that one character needs repainted.
QRect characterRect(const QPointF& origin, const QString& text, int index, const GlyphLook& look);

// Pictures drawn so far in this run, for tests and benchmarks.
int picturesDrawn();

} // namespace GlyphPictures
