#include "ui/glyphpictures.h"

#include <QCache>
#include <QFontMetricsF>
#include <QPainter>
#include <QCoreApplication>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <deque>
#include <memory>

namespace {

struct Picture {
    QPixmap pixmap;
    // From the pen position on the baseline to the picture's top-left.
    QPoint offset;
};

// About 24 million pixels: every digit of the board at 4K twice over.
constexpr int MaxCachedPixels = 24 * 1000 * 1000;

int drawnCount = 0;

QCache<QString, Picture>& cache()
{
    static QCache<QString, Picture> pictures(MaxCachedPixels);
    return pictures;
}

QString keyOf(QChar c, const GlyphLook& look)
{
    return look.font.key() + QLatin1Char('|') + QString::number(look.font.pixelSize()) + QLatin1Char('|')
        + QString::number(look.color.rgba(), 16) + QLatin1Char('|') + QString::number(look.reliefDepth)
        + QLatin1Char('|') + QString::number(look.light.rgba(), 16) + QLatin1Char('|')
        + QString::number(look.dark.rgba(), 16) + QLatin1Char('|') + QString::number(look.devicePixelRatio)
        + QLatin1Char('|') + c;
}

// The margin around a glyph's ink: the relief, and a pixel or two of
// antialiasing that the ink bounds leave out.
QRect pictureArea(QChar c, const GlyphLook& look)
{
    const QRectF ink = QFontMetricsF(look.font).boundingRect(QString(c));
    const int margin = look.reliefDepth + 2;
    return ink.toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

Picture* drawPicture(QChar c, const GlyphLook& look)
{
    const QRect area = pictureArea(c, look);
    auto* picture = new Picture;
    picture->offset = area.topLeft();
    const qreal ratio = look.devicePixelRatio > 0 ? look.devicePixelRatio : 1.0;
    picture->pixmap = QPixmap((QSizeF(area.size().expandedTo(QSize(1, 1))) * ratio).toSize());
    picture->pixmap.setDevicePixelRatio(ratio);
    picture->pixmap.fill(Qt::transparent);
    QPainter painter(&picture->pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(look.font);
    const QPointF pen(-area.left(), -area.top());
    const QString text(c);
    // Deepest layers first, so the ones nearer the glyph lie on top, as an
    // embossed label draws them.
    for (int d = look.reliefDepth; d >= 1; --d) {
        painter.setPen(look.dark);
        painter.drawText(pen + QPointF(d, d), text);
        painter.setPen(look.light);
        painter.drawText(pen - QPointF(d, d), text);
    }
    painter.setPen(look.color);
    painter.drawText(pen, text);
    ++drawnCount;
    return picture;
}

const Picture* pictureOf(QChar c, const GlyphLook& look)
{
    const QString key = keyOf(c, look);
    if (const Picture* cached = cache().object(key))
        return cached;
    Picture* picture = drawPicture(c, look);
    const int cost = qMax(1, picture->pixmap.width() * picture->pixmap.height());
    const Picture* kept = picture;
    // A picture larger than the whole bound is still drawn, just not kept.
    if (!cache().insert(key, picture, cost))
        return nullptr;
    return kept;
}

// Pictures asked for ahead of their use. They wait for the first frame: at
// start-up drawing every score of a 4K board ahead took most of the time to the
// first frame, which itself shows only a few characters. After it they are
// drawn one per turn of the event loop, so input is never kept waiting for
// more than one picture, and they are ready long before an operator's first
// point; a character shown sooner is drawn when it is shown.
struct Pending {
    QChar character;
    GlyphLook look;
};

std::deque<Pending>& pending()
{
    static std::deque<Pending> queue;
    return queue;
}

bool framePainted = false;
bool drawingScheduled = false;

struct Deferred {
    QPointer<QObject> context;
    std::function<void()> work;
};

std::deque<Deferred>& deferred()
{
    static std::deque<Deferred> queue;
    return queue;
}

void runLater(const Deferred& job)
{
    if (job.context)
        QTimer::singleShot(0, job.context, job.work);
}

void scheduleDrawing();

void drawOnePending()
{
    drawingScheduled = false;
    if (pending().empty())
        return;
    const Pending next = pending().front();
    pending().pop_front();
    pictureOf(next.character, next.look);
    scheduleDrawing();
}

void scheduleDrawing()
{
    if (drawingScheduled || pending().empty() || !framePainted)
        return;
    drawingScheduled = true;
    QTimer::singleShot(0, QCoreApplication::instance(), &drawOnePending);
}

QPoint penPosition(const QPointF& origin, const QString& text, int index, const QFontMetricsF& metrics)
{
    const qreal x = origin.x() + metrics.horizontalAdvance(text.left(index));
    return QPoint(int(std::lround(x)), int(std::lround(origin.y())));
}

} // namespace

bool GlyphPictures::canDraw(const QString& text)
{
    for (QChar c : text) {
        if (c.isSurrogate() || c.isMark() || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return false;
    }
    return true;
}

void GlyphPictures::draw(QPainter& painter, const QPointF& origin, const QString& text, const GlyphLook& look)
{
    const QFontMetricsF metrics(look.font);
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).isSpace())
            continue;
        const QPoint pen = penPosition(origin, text, i, metrics);
        if (const Picture* picture = pictureOf(text.at(i), look)) {
            painter.drawPixmap(pen + picture->offset, picture->pixmap);
            continue;
        }
        std::unique_ptr<Picture> once(drawPicture(text.at(i), look));
        painter.drawPixmap(pen + once->offset, once->pixmap);
    }
    if (!framePainted) {
        framePainted = true;
        for (const Deferred& job : deferred())
            runLater(job);
        deferred().clear();
    }
    scheduleDrawing();
}

void GlyphPictures::afterFirstFrame(QObject* context, std::function<void()> work)
{
    if (QCoreApplication::instance() == nullptr) {
        work();
        return;
    }
    Deferred job{context, std::move(work)};
    if (framePainted)
        runLater(job);
    else
        deferred().push_back(std::move(job));
}

void GlyphPictures::prepare(const QString& text, const GlyphLook& look)
{
    // Without an event loop there is no later turn to draw them in.
    const bool now = QCoreApplication::instance() == nullptr;
    for (QChar c : text) {
        if (c.isSpace() || cache().contains(keyOf(c, look)))
            continue;
        if (now)
            pictureOf(c, look);
        else
            pending().push_back({c, look});
    }
    scheduleDrawing();
}

QRect GlyphPictures::characterRect(const QPointF& origin, const QString& text, int index, const GlyphLook& look)
{
    const QFontMetricsF metrics(look.font);
    return pictureArea(text.at(index), look).translated(penPosition(origin, text, index, metrics));
}

int GlyphPictures::picturesDrawn()
{
    return drawnCount;
}
