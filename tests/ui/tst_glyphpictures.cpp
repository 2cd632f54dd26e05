#include <QImage>
#include <QPainter>
#include <QtTest>

#include "ui/glyphpictures.h"

namespace {

GlyphLook raisedLook(int px, QColor color = Qt::green)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(px);
    return GlyphLook{font, color, qMax(1, px / 90), Qt::white, Qt::gray};
}

QImage blank(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

// The layers as the label drew them before pictures: deepest first, light
// and dark in turn, the text on top.
QImage drawnLayerByLayer(QSize size, const QPoint& origin, const QString& text, const GlyphLook& look)
{
    QImage image = blank(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(look.font);
    for (int d = look.reliefDepth; d >= 1; --d) {
        painter.setPen(look.dark);
        painter.drawText(origin + QPoint(d, d), text);
        painter.setPen(look.light);
        painter.drawText(origin - QPoint(d, d), text);
    }
    painter.setPen(look.color);
    painter.drawText(origin, text);
    return image;
}

QImage drawnFromPictures(QSize size, const QPoint& origin, const QString& text, const GlyphLook& look)
{
    QImage image = blank(size);
    QPainter painter(&image);
    GlyphPictures::draw(painter, origin, text, look);
    return image;
}

// What the eye takes in: where the ink is, and how much of it has the
// text's colour (the relief's light and dark show as the rest).
struct Ink {
    QRect bounds;
    int textPixels = 0;
};

Ink inkOf(const QImage& image, const QColor& text)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p == QColor(Qt::black))
                continue;
            ink.bounds |= QRect(x, y, 1, 1);
            if (p == text)
                ++ink.textPixels;
        }
    }
    return ink;
}

} // namespace

class TestGlyphPictures : public QObject {
    Q_OBJECT
private slots:
    void looksLikeTheLayersDrawnDirectly_data();
    void looksLikeTheLayersDrawnDirectly();
    void eachCharacterIsDrawnOncePerLook();
    void preparedPicturesWaitForTheFirstFrame();
    void workAfterTheFirstFrame();
    void characterRectCoversTheInk();
    void textThatCannotBeCut();
};

void TestGlyphPictures::looksLikeTheLayersDrawnDirectly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("px");
    QTest::newRow("one digit") << QStringLiteral("7") << 373;
    QTest::newRow("two digits") << QStringLiteral("18") << 373;
    QTest::newRow("countdown") << QStringLiteral("1:59") << 120;
    QTest::newRow("4K digits") << QStringLiteral("20") << 1048;
}

// Copying the pictures must not change what the spectators see: the ink
// where drawing every layer of the relief each time puts it.
void TestGlyphPictures::looksLikeTheLayersDrawnDirectly()
{
    QFETCH(QString, text);
    QFETCH(int, px);
    const GlyphLook look = raisedLook(px);
    const QSize size(px * 2, px * 3 / 2);
    const QPoint origin(px / 10, px * 5 / 4);
    const QImage direct = drawnLayerByLayer(size, origin, text, look);
    const QImage pictures = drawnFromPictures(size, origin, text, look);
    const Ink want = inkOf(direct, look.color);
    const Ink got = inkOf(pictures, look.color);
    QVERIFY(want.textPixels > 0);
    // Characters stand on whole pixels, where the direct drawing may place
    // them a fraction of a pixel aside.
    for (int edge : {got.bounds.left() - want.bounds.left(), got.bounds.right() - want.bounds.right(),
             got.bounds.top() - want.bounds.top(), got.bounds.bottom() - want.bounds.bottom()})
        QVERIFY2(qAbs(edge) <= 1, qPrintable(QString::number(edge)));
    QVERIFY2(qAbs(got.textPixels - want.textPixels) <= want.textPixels / 100,
        qPrintable(QStringLiteral("%1 vs %2").arg(got.textPixels).arg(want.textPixels)));
}

void TestGlyphPictures::eachCharacterIsDrawnOncePerLook()
{
    QImage image = blank(QSize(400, 300));
    QPainter painter(&image);
    const GlyphLook look = raisedLook(211);
    const int before = GlyphPictures::picturesDrawn();
    for (const char* score : {"9", "10", "11", "10", "9", "11"})
        GlyphPictures::draw(painter, QPointF(10, 250), QString::fromLatin1(score), look);
    QCOMPARE(GlyphPictures::picturesDrawn() - before, 3); // 9, 1, 0
    // Another colour, another size: drawn anew, once.
    for (int i = 0; i < 2; ++i)
        GlyphPictures::draw(painter, QPointF(10, 250), QStringLiteral("9"), raisedLook(211, Qt::yellow));
    for (int i = 0; i < 2; ++i)
        GlyphPictures::draw(painter, QPointF(10, 250), QStringLiteral("9"), raisedLook(212));
    QCOMPARE(GlyphPictures::picturesDrawn() - before, 5);
}

// At start-up the first frame comes first: what is prepared is drawn in the
// turns after it, and ready before the first point, which then only copies.
void TestGlyphPictures::preparedPicturesWaitForTheFirstFrame()
{
    const GlyphLook look = raisedLook(150, Qt::cyan);
    const int before = GlyphPictures::picturesDrawn();
    GlyphPictures::prepare(QStringLiteral("0123"), look);
    QCOMPARE(GlyphPictures::picturesDrawn() - before, 0);
    QImage image = blank(QSize(400, 300));
    QPainter painter(&image);
    GlyphPictures::draw(painter, QPointF(10, 200), QStringLiteral("0"), look);
    QCOMPARE(GlyphPictures::picturesDrawn() - before, 1);
    QTRY_COMPARE(GlyphPictures::picturesDrawn() - before, 4);
    GlyphPictures::draw(painter, QPointF(10, 200), QStringLiteral("123"), look);
    GlyphPictures::prepare(QStringLiteral("3210"), look);
    QCoreApplication::processEvents();
    QCOMPARE(GlyphPictures::picturesDrawn() - before, 4);
}

// Work waiting for the first frame runs in a later turn of the event loop,
// never inside the paint that drew the frame nor inside the call that asked
// for it, and not at all once its context is gone.
void TestGlyphPictures::workAfterTheFirstFrame()
{
    QImage image = blank(QSize(200, 200));
    QPainter painter(&image);
    int runs = 0;
    QObject kept;
    auto* gone = new QObject;
    GlyphPictures::afterFirstFrame(&kept, [&runs] { ++runs; });
    GlyphPictures::afterFirstFrame(gone, [&runs] { runs += 100; });
    GlyphPictures::draw(painter, QPointF(10, 150), QStringLiteral("7"), raisedLook(120));
    QCOMPARE(runs, 0);
    delete gone;
    QTRY_COMPARE(runs, 1);
    GlyphPictures::afterFirstFrame(&kept, [&runs] { ++runs; });
    QCOMPARE(runs, 1);
    QTRY_COMPARE(runs, 2);
    QCoreApplication::processEvents();
    QCOMPARE(runs, 2);
}

// What a one-character repaint relies on: nothing of the character is drawn
// outside its rect.
void TestGlyphPictures::characterRectCoversTheInk()
{
    const GlyphLook look = raisedLook(300, Qt::red);
    const QString text = QStringLiteral("0:58");
    const QPoint origin(20, 330);
    const QImage full = drawnFromPictures(QSize(900, 420), origin, text, look);
    QImage withoutLast = drawnFromPictures(QSize(900, 420), origin, text.left(3), look);
    const QRect last = GlyphPictures::characterRect(origin, text, 3, look);
    QPainter painter(&withoutLast);
    painter.drawImage(last.topLeft(), full.copy(last));
    painter.end();
    QCOMPARE(withoutLast, full);
}

void TestGlyphPictures::textThatCannotBeCut()
{
    QVERIFY(GlyphPictures::canDraw(QStringLiteral("21")));
    QVERIFY(GlyphPictures::canDraw(QStringLiteral("1:59")));
    QVERIFY(GlyphPictures::canDraw(QStringLiteral("李宗伟")));
    QVERIFY(!GlyphPictures::canDraw(QStringLiteral("a\nb")));
    QVERIFY(!GlyphPictures::canDraw(QStringLiteral("e\u0301")));
    QVERIFY(!GlyphPictures::canDraw(QStringLiteral("\U0001F3F8")));
}

QTEST_MAIN(TestGlyphPictures)
#include "tst_glyphpictures.moc"
