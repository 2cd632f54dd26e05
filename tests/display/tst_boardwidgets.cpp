/*
 * Tests the board's drawing widgets, and the stored-colour conversions they use, each in
 * isolation. The colour tests check colorFromStored and storedFromColor on plain RGB values,
 * system colour indices and out-of-range values, and check the serve-light tone table. Each widget
 * test places one widget on a magenta Stage, grabs its rectangle from the stage and inspects
 * pixels: any stage colour left means the widget painted nothing there. The last tests check that
 * a frame lets mouse hits through and that a right click on each of five board widgets reaches the
 * parent.
 */
#include "scoreboard/display/boardlabel.h"
#include "scoreboard/display/raisedframe.h"
#include "scoreboard/display/roundedpanel.h"
#include "scoreboard/display/servelight.h"
#include "scoreboard/display/storedcolor.h"
#include "ui/gradientseparator.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QPalette>
#include <QtTest>

#include <functional>
#include <limits>

using MakeWidget = std::function<QWidget*(QWidget*)>;
// QFETCH needs the type registered with the meta-type system, so a std::function can travel
// through a data column.
Q_DECLARE_METATYPE(MakeWidget)

namespace {

const QColor kStageColor(255, 0, 255); // appears in no widget's own colours
const QColor kTextColor(0, 200, 0);

// The expected raised-edge colours, read through colorFromStored so they follow the current
// palette.
QColor buttonHighlight()
{
    return colorFromStored(qint32(0xFF000014));
}
QColor buttonShadow()
{
    return colorFromStored(qint32(0xFF000010));
}

// A plain coloured backdrop, so a transparent widget shows the stage colour and
// everything else was painted by the widget itself.
class Stage : public QWidget {
public:
    // Fills its background with magenta from the palette, so shot() shows magenta wherever a child
    // leaves its pixels untouched.
    Stage()
    {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, kStageColor);
        setPalette(pal);
        setAutoFillBackground(true);
        resize(500, 400);
    }

    // Grabs the child's rectangle from the stage, so the image includes the stage under the child;
    // pixel (0,0) is the child's top-left.
    QImage shot(const QWidget* child) { return grab(child->geometry()).toImage(); }

    // Counts context-menu events that reach the stage itself.
    int contextMenus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent*) override { ++contextMenus; }
};

// Per-channel tolerance, 8 by default; alpha is ignored.
bool near(const QColor& a, const QColor& b, int tolerance = 8)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

// Sum of the three channel differences, used to ask which of two tones a pixel is closer to.
int distance(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

QColor at(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Pixels of one colour, and where they lie on average.
struct Pixels {
    int count = 0;
    QPointF centre;
};

// Counts pixels within 8 of the colour in each channel and averages their coordinates; with no
// match the count stays 0 and the centre stays (0,0).
Pixels pixelsNear(const QImage& image, const QColor& color)
{
    Pixels found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (near(at(image, x, y), color)) {
                ++found.count;
                found.centre += QPointF(x, y);
            }
    if (found.count > 0)
        found.centre /= found.count;
    return found;
}

// Bounding box of everything that is not the backdrop.
QRect inkRect(const QImage& image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!near(at(image, x, y), kStageColor, 40))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

QFont pixelFont(int pixels)
{
    // The pixel tests draw in one named family at an exact pixel size, so glyph sizes do not
    // depend on the screen's dpi.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixels);
    return font;
}

} // namespace

class TestBoardWidgets : public QObject {
    Q_OBJECT

private slots:
    void colorFromStored_data();
    void colorFromStored();
    void storedFromColor_data();
    void storedFromColor();
    void systemColourFollowsThePalette();
    void serveLightTones_data();
    void serveLightTones();

    void raisedText_data();
    void raisedText();
    void labelBackground();
    void fitToBox_data();
    void fitToBox();
    void fittingFollowsTheBoxWidth();
    void autoSizeFollowsTextAndFont();

    void separatorFades();
    void roundedPanelPaints();
    void raisedFrame_data();
    void raisedFrame();
    void serveLightShading();
    void frameLetsClicksThrough();

    void rightClickReachesTheWindow_data();
    void rightClickReachesTheWindow();
};

void TestBoardWidgets::colorFromStored_data()
{
    QTest::addColumn<qint32>("stored");
    QTest::addColumn<QColor>("expected");
    const QPalette pal = QApplication::palette();
    // Plain values keep red in the low byte, green in the next and blue in the third: 0x563412
    // reads red 0x12, green 0x34, blue 0x56.
    QTest::newRow("red is the low byte") << qint32(0x0000FF) << QColor(255, 0, 0);
    QTest::newRow("blue is the third byte") << qint32(0xFF0000) << QColor(0, 0, 255);
    QTest::newRow("mixed") << qint32(0x563412) << QColor(0x12, 0x34, 0x56);
    // With high byte 0xFF the low byte picks a system colour, read from the current application
    // palette; hot light is a fixed colour, and indices past the table give black.
    QTest::newRow("button face") << qint32(0xFF00000F) << pal.color(QPalette::Active, QPalette::Button);
    QTest::newRow("window text") << qint32(0xFF000008) << pal.color(QPalette::Active, QPalette::Text);
    QTest::newRow("hot light") << qint32(0xFF00001A) << QColor(0x00, 0x66, 0xCC);
    QTest::newRow("system index past the table") << qint32(0xFF00001F) << QColor(Qt::black);
    QTest::newRow("system index 255") << qint32(0xFF0000FF) << QColor(Qt::black);
    // Any other high byte gives black, including the most negative value, whose high byte is 0x80.
    QTest::newRow("palette-relative high byte") << qint32(0x02FFFFFF) << QColor(Qt::black);
    QTest::newRow("most negative") << std::numeric_limits<qint32>::min() << QColor(Qt::black);
}

void TestBoardWidgets::colorFromStored()
{
    QFETCH(qint32, stored);
    QFETCH(QColor, expected);
    // Compared as rgb(), so only the colour channels count.
    QCOMPARE(::colorFromStored(stored).rgb(), expected.rgb());
}

void TestBoardWidgets::storedFromColor_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<qint32>("stored");
    QTest::newRow("mixed") << QColor(0x12, 0x34, 0x56) << qint32(0x563412);
    QTest::newRow("white") << QColor(Qt::white) << qint32(0xFFFFFF);
    QTest::newRow("alpha is dropped") << QColor(255, 0, 0, 40) << qint32(0x0000FF);
    // HSV input is converted to RGB first: hue 240 at full saturation and value is pure blue,
    // stored as 0xFF0000.
    QTest::newRow("hsv input") << QColor::fromHsv(240, 255, 255) << qint32(0xFF0000);
}

void TestBoardWidgets::storedFromColor()
{
    QFETCH(QColor, color);
    QFETCH(qint32, stored);
    QCOMPARE(::storedFromColor(color), stored);
    // Reading back gives the same RGB with alpha dropped, since QColor::rgb() always reports alpha
    // 255.
    QCOMPARE(::colorFromStored(stored).rgb(), QColor(color.toRgb().rgb()).rgb());
}

void TestBoardWidgets::systemColourFollowsThePalette()
{
    // The palette is restored before comparing, because a failing QCOMPARE returns at once and
    // would leave the changed palette for later tests. The result shows that the system colour is
    // read at call time.
    const QPalette saved = QApplication::palette();
    QPalette changed = saved;
    changed.setColor(QPalette::Button, QColor(1, 2, 3));
    QApplication::setPalette(changed);
    const QColor face = ::colorFromStored(qint32(0xFF00000F));
    QApplication::setPalette(saved);
    QCOMPARE(face, QColor(1, 2, 3));
}

void TestBoardWidgets::serveLightTones_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QColor>("bright");
    QTest::addColumn<QColor>("dark");
    const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
    // Index 0 gives the button face for both tones; indices 1 to 6 pair a full colour with its
    // half at 128, e.g. yellow 255,255,0 with 128,128,0.
    QTest::newRow("0 white: button face") << 0 << true << face << face;
    QTest::newRow("1 blue") << 1 << true << QColor(0, 0, 255) << QColor(0, 0, 128);
    QTest::newRow("2 red") << 2 << true << QColor(255, 0, 0) << QColor(128, 0, 0);
    QTest::newRow("3 green") << 3 << true << QColor(0, 255, 0) << QColor(0, 128, 0);
    QTest::newRow("4 yellow") << 4 << true << QColor(255, 255, 0) << QColor(128, 128, 0);
    QTest::newRow("5 marine") << 5 << true << QColor(0, 255, 255) << QColor(0, 128, 128);
    QTest::newRow("6 purple") << 6 << true << QColor(255, 0, 255) << QColor(128, 0, 128);
    QTest::newRow("-1") << -1 << false << QColor() << QColor();
    QTest::newRow("7") << 7 << false << QColor() << QColor();
}

void TestBoardWidgets::serveLightTones()
{
    QFETCH(int, index);
    QFETCH(bool, known);
    QFETCH(QColor, bright);
    QFETCH(QColor, dark);
    // A sentinel colour, to prove that unknown indices leave both outputs untouched.
    const QColor untouched(1, 2, 3);
    QColor gotBright = untouched;
    QColor gotDark = untouched;
    QCOMPARE(::serveLightTones(index, &gotBright, &gotDark), known);
    QCOMPARE(gotBright, known ? bright : untouched);
    QCOMPARE(gotDark, known ? dark : untouched);
}

void TestBoardWidgets::raisedText_data()
{
    QTest::addColumn<bool>("raised");
    QTest::newRow("flat") << false;
    QTest::newRow("raised") << true;
}

void TestBoardWidgets::raisedText()
{
    QFETCH(bool, raised);
    Stage stage;
    auto* label = new BoardLabel(&stage);
    label->setGeometry(10, 10, 160, 180);
    label->setFont(pixelFont(160));
    label->setTextColor(kTextColor);
    label->setText(QStringLiteral("8"));
    label->setRaised(raised);
    const QImage image = stage.shot(label);

    // An 8 at 160 px covers far more than 500 text-colour pixels in either mode.
    QVERIFY(pixelsNear(image, kTextColor).count > 500);
    const Pixels light = pixelsNear(image, buttonHighlight());
    const Pixels dark = pixelsNear(image, buttonShadow());
    // More than 50 highlight and shadow pixels only when raised; a flat 8 shows neither.
    QCOMPARE(light.count > 50, raised);
    QCOMPARE(dark.count > 50, raised);
    // The highlight's average point lies left of and above the shadow's: light comes from the top
    // left.
    if (raised) {
        QVERIFY(light.centre.x() < dark.centre.x());
        QVERIFY(light.centre.y() < dark.centre.y());
    }
}

void TestBoardWidgets::labelBackground()
{
    Stage stage;
    auto* label = new BoardLabel(&stage);
    label->setGeometry(10, 10, 40, 30);
    const QColor winner(0, 128, 0);
    label->setBackgroundColor(winner);
    // Setting a background colour alone paints nothing; the stage still shows at (1,1).
    QCOMPARE(at(stage.shot(label), 1, 1).rgb(), kStageColor.rgb());

    label->setOpaque(true);
    QCOMPARE(at(stage.shot(label), 1, 1).rgb(), winner.rgb());

    // Turning opacity off keeps the stored colour, so turning it back on paints the same green.
    label->setOpaque(false);
    QCOMPARE(at(stage.shot(label), 1, 1).rgb(), kStageColor.rgb());
    QCOMPARE(label->backgroundColor(), winner);

    label->setOpaque(true);
    QCOMPARE(at(stage.shot(label), 1, 1).rgb(), winner.rgb());
}

void TestBoardWidgets::fitToBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<bool>("shrunk");
    // The points box: 373-pixel digits in a 361-pixel-wide label.
    QTest::newRow("two digits, clipped") << QStringLiteral("88") << false << false << false;
    QTest::newRow("two digits, fitted") << QStringLiteral("88") << true << true << true;
    QTest::newRow("one digit already fits") << QStringLiteral("8") << true << true << false;
}

void TestBoardWidgets::fitToBox()
{
    QFETCH(QString, text);
    QFETCH(bool, fit);
    QFETCH(bool, inside);
    QFETCH(bool, shrunk);
    Stage stage;
    auto* label = new BoardLabel(&stage);
    label->setGeometry(5, 5, 361, 330);
    label->setFont(pixelFont(373));
    label->setTextColor(kTextColor);
    label->setText(text);
    // Shot before fitting is switched on, to tell whether fitting changed the drawing at all.
    const QImage unfitted = stage.shot(label);
    label->setFitToBox(fit);
    const QImage image = stage.shot(label);
    const QRect ink = inkRect(image);

    QVERIFY(!ink.isEmpty());
    // Inside means no ink in the box's first or last column, which a clipped "88" touches.
    QCOMPARE(ink.left() > 0 && ink.right() < label->width() - 1, inside);
    QCOMPARE(image != unfitted, shrunk);
    // In the 361-px box the fitted ink must be wider than 361 * 3 / 4 = 270 px.
    if (shrunk) // just enough to fit, not down to a token size
        QVERIFY2(ink.width() > label->width() * 3 / 4, qPrintable(QString::number(ink.width())));
}

// A fitted label keeps its fonts while its box keeps its width, and fits
// anew when the width changes, back and forth; two labels sizing for the same
// scores in the same font but different boxes each fit their own.
void TestBoardWidgets::fittingFollowsTheBoxWidth()
{
    QStringList twoDigits;
    for (int n = 10; n <= 99; ++n)
        twoDigits << QString::number(n);
    Stage stage;
    auto* wide = new BoardLabel(&stage);
    auto* narrow = new BoardLabel(&stage);
    for (BoardLabel* label : {wide, narrow}) {
        label->setFont(pixelFont(373));
        label->setTextColor(kTextColor);
        label->setFitToBox(true);
        // Sizing texts cover 10 to 99, so the fitted font suits the widest two-digit score, not
        // only "88".
        label->setSizingTexts(twoDigits);
        label->setText(QStringLiteral("88"));
    }
    // The stage is enlarged to hold both labels, stacked 361 and 200 px wide.
    stage.resize(400, 700);
    wide->setGeometry(5, 5, 361, 330);
    narrow->setGeometry(5, 340, 200, 330);
    const auto inkWidth = [&stage](BoardLabel* label) {
        const QRect ink = inkRect(stage.shot(label));
        // On failure QVERIFY2 expands to a bare return, which cannot sit in a lambda returning
        // int; wrapped in a void lambda, it records the failure and the width is still returned.
        [&] { QVERIFY2(ink.left() > 0 && ink.right() < label->width() - 1, "cut at the box's edge"); }();
        return ink.width();
    };
    const int wideInk = inkWidth(wide);
    const int narrowInk = inkWidth(narrow);
    // The narrow box gets its own, smaller font: its ink must be under two thirds of the wide
    // label's ink and over 200 * 3 / 4 = 150 px.
    QVERIFY2(narrowInk < wideInk * 2 / 3, qPrintable(QStringLiteral("%1 vs %2").arg(narrowInk).arg(wideInk)));
    QVERIFY(narrowInk > narrow->width() * 3 / 4);

    const QImage before = stage.shot(wide);
    // A height change alone must leave the fitted width as it was.
    wide->resize(wide->width(), 300);
    QCOMPARE(inkWidth(wide), wideInk);
    wide->resize(200, 330);
    // At the narrow label's width, the wide label draws exactly as wide as the narrow one.
    QCOMPARE(inkWidth(wide), narrowInk);
    wide->resize(361, 330);
    // Back at 361 px the drawing matches the first one pixel for pixel, so nothing carries over
    // from the narrow fit.
    QCOMPARE(stage.shot(wide), before);
}

void TestBoardWidgets::autoSizeFollowsTextAndFont()
{
    BoardLabel label;
    label.setFont(pixelFont(16));
    label.resize(7, 7);
    label.setText(QStringLiteral("  姓名1  "));
    // Without auto-size the label keeps its 7 x 7 size whatever the text.
    QCOMPARE(label.size(), QSize(7, 7));

    // Expected size: the text's advance, spaces included, by the font's line height, each rounded
    // up.
    const auto expected = [&label] {
        const QFontMetricsF metrics(label.font());
        return QSize(qCeil(metrics.horizontalAdvance(label.text())), qCeil(metrics.height()));
    };
    // Turning auto-size on resizes at once, and each later text or font change resizes again.
    label.setAutoSize(true);
    QCOMPARE(label.size(), expected());

    label.setText(QStringLiteral("  一个更长的名字  "));
    QCOMPARE(label.size(), expected());
    QVERIFY(label.width() > 100);

    label.setFont(pixelFont(32));
    QCOMPARE(label.size(), expected());

    const QSize sized = label.size();
    // Turning it off freezes the last size.
    label.setAutoSize(false);
    label.setText(QStringLiteral("x"));
    QCOMPARE(label.size(), sized);
}

void TestBoardWidgets::separatorFades()
{
    Stage stage;
    auto* separator = new GradientSeparator(&stage);
    // At 201 px wide, x 100 is the exact middle; the checks below expect the line in rows 2 and 3
    // of the 6.
    separator->setGeometry(10, 10, 201, 6);
    const QColor base(0, 0, 255);
    const QColor highlight(255, 255, 0);
    separator->setBaseColor(base);
    separator->setHighlightColor(highlight);
    const QImage image = stage.shot(separator);

    for (int y : {2, 3}) {
        QVERIFY(near(at(image, 0, y), base, 12));
        QVERIFY(near(at(image, 100, y), highlight, 12));
        QVERIFY(near(at(image, 200, y), base, 12));
        // At a quarter of the width the colour must lie well between base and highlight, so the
        // fade is gradual, not a step.
        const QColor quarter = at(image, 50, y);
        QVERIFY(!near(quarter, base, 40) && !near(quarter, highlight, 40));
    }
    // Rows above and below stay stage-coloured, so the separator paints only a 2-px band.
    for (int y : {0, 1, 4, 5})
        QCOMPARE(at(image, 100, y).rgb(), kStageColor.rgb());
}

void TestBoardWidgets::roundedPanelPaints()
{
    Stage stage;
    auto* panel = new RoundedPanel(&stage);
    panel->setGeometry(10, 10, 30, 26);
    panel->setFont(pixelFont(24));
    const QColor back(255, 255, 255);
    const QColor caption(0, 0, 0);
    panel->setBackgroundColor(back);
    panel->setTextColor(caption);
    panel->setText(QStringLiteral("2"));
    const QImage image = stage.shot(panel);

    // The corner pixel is left untouched by the rounded outline, the top middle is in a border
    // tone distinct from the fill, and (3,13) lies inside the fill.
    QCOMPARE(at(image, 0, 0).rgb(), kStageColor.rgb()); // rounded corner
    QVERIFY(!near(at(image, 15, 0), back) && !near(at(image, 15, 0), kStageColor)); // border
    QCOMPARE(at(image, 3, 13).rgb(), back.rgb());
    QVERIFY(pixelsNear(image, caption).count > 10);
}

void TestBoardWidgets::raisedFrame_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("box") << QSize(100, 40);
    // A frame as narrow as Bevel_v, with no interior.
    QTest::newRow("centre line") << QSize(2, 60);
}

void TestBoardWidgets::raisedFrame()
{
    QFETCH(QSize, size);
    Stage stage;
    auto* frame = new RaisedFrame(&stage);
    frame->setGeometry(QRect(QPoint(10, 10), size));
    const QImage image = stage.shot(frame);
    const int right = size.width() - 1;
    const int bottom = size.height() - 1;
    const int midY = size.height() / 2;

    // Highlight on the left and top edges, shadow on the right and bottom, each exactly in the
    // colorFromStored colours.
    QCOMPARE(at(image, 0, midY).rgb(), buttonHighlight().rgb());
    QCOMPARE(at(image, right, midY).rgb(), buttonShadow().rgb());
    QCOMPARE(at(image, 0, 0).rgb(), buttonHighlight().rgb());
    QCOMPARE(at(image, right, bottom).rgb(), buttonShadow().rgb());
    // A 2-px frame is only its two edge columns, so the top, bottom and interior checks apply to
    // wider frames, whose interior stays transparent.
    if (size.width() > 2) {
        QCOMPARE(at(image, size.width() / 2, 0).rgb(), buttonHighlight().rgb());
        QCOMPARE(at(image, size.width() / 2, bottom).rgb(), buttonShadow().rgb());
        QCOMPARE(at(image, size.width() / 2, midY).rgb(), kStageColor.rgb());
    }
}

void TestBoardWidgets::serveLightShading()
{
    Stage stage;
    auto* light = new ServeLight(&stage);
    light->setGeometry(10, 10, 42, 41);
    const QColor bright(255, 255, 0);
    const QColor dark(128, 128, 0);
    light->setTones(bright, dark);
    const QImage image = stage.shot(light);

    // The centre is nearer the bright tone and points near the rim are nearer the dark one, so the
    // light shades from centre to edge.
    const QColor centre = at(image, 21, 20);
    QVERIFY(distance(centre, bright) < distance(centre, dark));
    for (const QPoint& edge : {QPoint(38, 20), QPoint(21, 37), QPoint(33, 32)}) {
        const QColor c = at(image, edge.x(), edge.y());
        QVERIFY2(distance(c, dark) < distance(c, bright), qPrintable(c.name()));
    }
    // The box corners lie outside the round light and stay stage-coloured.
    QCOMPARE(at(image, 0, 0).rgb(), kStageColor.rgb());
    QCOMPARE(at(image, 41, 40).rgb(), kStageColor.rgb());
}

void TestBoardWidgets::frameLetsClicksThrough()
{
    // The frames cover the whole board; what lies under them must still be hit.
    Stage stage;
    auto* below = new BoardLabel(&stage);
    below->setGeometry(20, 20, 60, 40);
    auto* frame = new RaisedFrame(&stage);
    frame->setGeometry(stage.rect());
    frame->raise();
    // Though raised above the label, the frame is not what childAt finds at either point: the
    // label beneath is found, and nothing at the frame's corner.
    QCOMPARE(stage.childAt(30, 30), below);
    QCOMPARE(stage.childAt(0, 0), nullptr);
}

void TestBoardWidgets::rightClickReachesTheWindow_data()
{
    using Make = MakeWidget;
    QTest::addColumn<Make>("make");
    QTest::newRow("label") << Make([](QWidget* p) { return new BoardLabel(p); });
    QTest::newRow("rounded panel") << Make([](QWidget* p) { return new RoundedPanel(p); });
    QTest::newRow("separator") << Make([](QWidget* p) { return new GradientSeparator(p); });
    QTest::newRow("frame") << Make([](QWidget* p) { return new RaisedFrame(p); });
    QTest::newRow("serve light") << Make([](QWidget* p) { return new ServeLight(p); });
}

void TestBoardWidgets::rightClickReachesTheWindow()
{
    QFETCH(MakeWidget, make);
    Stage stage;
    // The stage is the parent from creation, so an event the widget ignores passes up to it.
    QWidget* widget = make(&stage);
    widget->setGeometry(20, 20, 60, 40);
    const QPoint inside(30, 20);
    // A mouse context-menu event sent straight to the widget reaches the stage only if the widget
    // leaves it ignored; the count must be exactly one.
    QContextMenuEvent event(QContextMenuEvent::Mouse, inside, widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &event);
    QCOMPARE(stage.contextMenus, 1);
}

QTEST_MAIN(TestBoardWidgets)
#include "tst_boardwidgets.moc"
