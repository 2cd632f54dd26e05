#include "scoreboard/display/boardview.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <utility>

#include "scoreboard/display/boardlabel.h"
#include "scoreboard/display/cardchips.h"
#include "scoreboard/display/logopicture.h"
#include "scoreboard/display/placedwidget.h"
#include "scoreboard/display/raisedframe.h"
#include "scoreboard/display/receivemark.h"
#include "scoreboard/display/roundedpanel.h"
#include "scoreboard/display/servelight.h"
#include "scoreboard/display/servicecourts.h"
#include "scoreboard/display/storedcolor.h"
#include "scoreboard/display/storedfont.h"
#include "scoreboard/match/matchrules.h"
#include "scoreboard/settings/programfolder.h"
#include "scoreboard/timing/countdownlabel.h"
#include "ui/fonts.h"
#include "ui/glyphpictures.h"
#include "ui/gradientseparator.h"

namespace {

BoardLabel* label(QWidget* parent, const char* name, const QRect& r, int heiTiPx, bool raised)
{
    auto* l = placeWidget<BoardLabel>(parent, name, r);
    if (heiTiPx > 0)
        setDesignFont(l, pixelFont(QString::fromUtf8(HeiTi), heiTiPx));
    l->setRaised(raised);
    return l;
}

QLabel* picture(QWidget* parent, const char* name, const QRect& r)
{
    auto* p = placeWidget<QLabel>(parent, name, r);
    p->setScaledContents(true);
    return p;
}

// A panel painted in the board's background, which the palette gives.
QWidget* panel(QWidget* parent, const char* name, const QRect& r)
{
    auto* p = placeWidget<QWidget>(parent, name, r);
    p->setAutoFillBackground(true);
    return p;
}

QString number(int n)
{
    return QString::number(n);
}

QString text(const QByteArray& bytes)
{
    return QString::fromLocal8Bit(bytes);
}

void setBackground(QWidget* w, const QColor& color)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, color);
    w->setPalette(palette);
}

void applyFont(BoardLabel* label, const FontSpec& stored)
{
    setDesignFont(label, fontFromSpec(stored));
    label->setTextColor(colorFromStored(stored.color));
}

void applyLogo(QLabel* large, QLabel* small, const QByteArray& stored, const QString& programFolder,
    const QString& failurePrefix, const BoardView::MessageSink& showMessage)
{
    if (stored.isEmpty())
        return;
    const QString path = resolveFilePath(text(stored), programFolder);
    if (!QFileInfo(path).isFile())
        return;
    const LogoPicture logo = LogoPicture::read(path);
    if (!logo.loaded()) {
        showMessage(failurePrefix + logo.errorType + logo.errorMessage);
        return;
    }
    large->setPixmap(logo.pixmap);
    small->setPixmap(logo.pixmap);
}

void swapTexts(BoardLabel* one, BoardLabel* other)
{
    const QString text = one->text();
    one->setText(other->text());
    other->setText(text);
}

void swapPictures(QLabel* one, QLabel* other)
{
    const QPixmap picture = one->pixmap();
    one->setPixmap(other->pixmap());
    other->setPixmap(picture);
}

// The settings as the board's two halves show them: A's names and logo on
// the left unless B is there.
BoardSettings asSeen(const BoardSettings& s, Side left)
{
    BoardSettings seen = s;
    if (left == Side::B) {
        std::swap(seen.teamA, seen.teamB);
        std::swap(seen.playerA, seen.playerB);
        std::swap(seen.logoA, seen.logoB);
    }
    return seen;
}

MatchState asSeen(const MatchState& m, Side left)
{
    MatchState seen = m;
    if (left == Side::B) {
        std::swap(seen.pointsA, seen.pointsB);
        std::swap(seen.gamesWonA, seen.gamesWonB);
        std::swap(seen.gameScoreA, seen.gameScoreB);
        seen.server = otherSide(m.server);
    }
    return seen;
}

// The game grid: a row of game numbers, then a row per side, each led by its
// games-won box. The digits stand at least 5 % of the board's height (39 of
// its 768 design lines), so the stands read them on a filled screen too.
constexpr int GridDigitPx = 53;
constexpr int GridGamesWonPx = 44;
constexpr int GridHeaderPx = 17;
constexpr int GridColumnWidth = 64;
constexpr int GridColumnPitch = 68;
constexpr int GridFirstColumn = 50;
constexpr int GridHeaderHeight = 18;
constexpr int GridRowA = 22;
constexpr int GridRowB = 65;
constexpr int GridRowHeight = 43;

int gridColumnLeft(int game)
{
    return GridFirstColumn + (game - 1) * GridColumnPitch;
}

// How far the separator reaches past the grid's left edge, by the number of
// game columns the grid shows: to the last column and a margin beyond.
int separatorReach(int matchFormat)
{
    switch (matchFormat) {
    case 3:
    case 5:
    case 7: return gridColumnLeft(matchFormat) + GridColumnWidth + 40;
    }
    return -1;
}

// The countdown's two places: the band over the title row, and the design's
// panel over everything below the team row.
constexpr QRect BandPlace(3, 2, 1015, 79);
constexpr QRect CoveringPlace(2, 145, 1019, 616);
constexpr int BandDigitPx = 80;
constexpr int CoveringDigitPx = 333;

// The operator strip: right of the bottom row's group, one line per cue.
constexpr int StripTop = 658;
constexpr int StripLineHeight = 34;
constexpr int StripFontPx = 20;

// Doubles: two name lines fill the name box, each led (on the board's outer
// edge) by a column for the serve light or the receiver's ring. The lines'
// font is capped so two of them stand in the box a singles name fills.
constexpr int PairTop = 148;
constexpr int PairLineHeight = 72;
constexpr int PairMarkEdge = 4;
constexpr int PairMarkSize = 42;
constexpr int PairLineLeft = PairMarkEdge + PairMarkSize + 4;
constexpr int PairFontMaxPx = 46;
// The court sketch beside the points, level with their middle, in the
// margin both layouts leave outside the digits.
constexpr QRect CourtsPlace(8, 432, 84, 84);

} // namespace

BoardView::BoardView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("board"));
    setAutoFillBackground(true);
    placeSelf();
    buildTopAndMiddle();
    buildDoubles();
    buildBottom();
    buildOverlays();
}

void BoardView::buildTopAndMiddle()
{
    m_mainFrame = placeWidget<RaisedFrame>(this, "Bevel_main", {0, 0, 1024, 768});
    m_teamFrame = placeWidget<RaisedFrame>(this, "Bevel_Dui", {0, 80, 1024, 66});
    m_playerFrame = placeWidget<RaisedFrame>(this, "bevel_BJ", {0, 144, 1024, 153});
    m_bottomFrame = placeWidget<RaisedFrame>(this, "bevel_Bottom", {0, 655, 1024, 113});
    m_centreLine = placeWidget<RaisedFrame>(this, "Bevel_v", {512, 82, 2, 575});

    m_title = label(this, "lbl_title", {3, 2, 1015, 79}, 0, false);
    m_teamA = label(this, "Term1", {1, 83, 512, 61}, 0, false);
    m_teamB = label(this, "Term2", {513, 83, 512, 61}, 0, false);
    m_playerA = label(this, "Person1", {3, 145, 390, 149}, 0, false);
    m_playerB = label(this, "Person2", {630, 145, 390, 149}, 0, false);
    // Unnamed: no place of their own in the design, they follow their name.
    m_cardsLeft = new CardChips(m_playerA);
    m_cardsRight = new CardChips(m_playerB);
    // Names come from the operator and may be longer than their box: they
    // shrink to fit rather than lose their ends.
    for (BoardLabel* name : {m_title, m_teamA, m_teamB, m_playerA, m_playerB})
        name->setFitToBox(true);
    m_logoA = picture(this, "Img1", {17, 150, 228, 140});
    m_logoB = picture(this, "Img2", {763, 150, 228, 140});

    m_gamesWonA = label(this, "J1", {383, 141, 125, 151}, 160, true);
    m_gamesWonB = label(this, "j2", {517, 141, 125, 151}, 160, true);
    m_pointsA = label(this, "S1", {127, 309, 361, 330}, 373, true);
    m_pointsB = label(this, "S2", {572, 305, 360, 330}, 373, true);
    for (BoardLabel* s : {m_pointsA, m_pointsB, m_gamesWonA, m_gamesWonB})
        s->setFitToBox(true);
    // Digits that shrank on the way from 9 to 10 would jump in front of the
    // audience mid-game: the points are sized once for the widest two-digit
    // score and keep that size through the game.
    QStringList twoDigits;
    for (int n = 10; n <= 99; ++n)
        twoDigits << QString::number(n);
    for (BoardLabel* s : {m_pointsA, m_pointsB})
        s->setSizingTexts(twoDigits);

    m_serveLightA = placeWidget<ServeLight>(this, "Light1", {22, 448, 42, 41});
    m_serveLightB = placeWidget<ServeLight>(this, "Light2", {960, 448, 42, 41});

    m_timeoutMarkA = label(this, "lbl_T1", {6, 300, 57, 72}, 80, true);
    m_timeoutMarkB = label(this, "lbl_T2", {960, 300, 57, 72}, 80, true);
    for (BoardLabel* t : {m_timeoutMarkA, m_timeoutMarkB}) {
        t->setText(QStringLiteral("T"));
        t->hide();
    }
}

void BoardView::buildDoubles()
{
    const char* names[2][2] = {{"Pair1a", "Pair1b"}, {"Pair2a", "Pair2b"}};
    const char* lights[2] = {"PairLight1", "PairLight2"};
    const char* rings[2] = {"ReceiveMark1", "ReceiveMark2"};
    const char* courts[2] = {"Courts1", "Courts2"};
    for (int half = 0; half < 2; ++half) {
        for (int line = 0; line < 2; ++line) {
            BoardLabel* name = label(this, names[half][line], pairLinePlace(half, line), 0, false);
            // As a singles name: shrunk to its line, never cut.
            name->setFitToBox(true);
            name->hide();
            m_pairNames[half][line] = name;
        }
        m_pairLights[half] = placeWidget<ServeLight>(this, lights[half], pairMarkPlace(half, 0));
        m_receiveMarks[half] = placeWidget<ReceiveMark>(this, rings[half], pairMarkPlace(half, 0));
        m_courts[half] = new ServiceCourts(half == 0 ? ServiceCourts::End::Left : ServiceCourts::End::Right, this);
        m_courts[half]->setObjectName(QString::fromLatin1(courts[half]));
        placeAtDesign(m_courts[half], CourtsPlace);
        m_pairLights[half]->hide();
        m_receiveMarks[half]->hide();
        m_courts[half]->hide();
    }
}

// The lines reach from the mark column to the games won, mirrored on the
// right, so the wide layout gives long names its extra room.
QRect BoardView::pairLinePlace(int half, int line) const
{
    const int width = m_gamesWonA ? leftOf(m_gamesWonA) - 4 - PairLineLeft : 300;
    const int left = half == 0 ? PairLineLeft : m_layoutWidth - PairLineLeft - width;
    return QRect(left, PairTop + line * PairLineHeight, width, PairLineHeight);
}

QRect BoardView::pairMarkPlace(int half, int line) const
{
    const int left = half == 0 ? PairMarkEdge : m_layoutWidth - PairMarkEdge - PairMarkSize;
    const int top = PairTop + line * PairLineHeight + (PairLineHeight - PairMarkSize) / 2;
    return QRect(left, top, PairMarkSize, PairMarkSize - 1);
}

// The countdown fills its panel in both layouts; the break's letter stands
// above it at the panel's left edge.
void BoardView::buildCountdown()
{
    auto* fill = new QVBoxLayout(m_countdownPanel);
    fill->setContentsMargins(0, 0, 0, 0);
    m_countdown = new CountdownLabel(m_countdownPanel);
    m_countdown->setObjectName(QStringLiteral("timer"));
    setDesignFont(m_countdown, pixelFont(QString::fromLatin1(MsSansSerif), CoveringDigitPx));
    m_countdown->setStandMin(1);
    m_countdown->setStandSec(0);
    m_countdown->setAlarmMin(0);
    m_countdown->setAlarmSec(0);
    m_countdown->setStandColor(Qt::red);
    m_countdown->setAlarmColor(Qt::red);
    m_countdown->setTimeUpColor(Qt::red);
    fill->addWidget(m_countdown);
}

void BoardView::buildOverlays()
{
    m_countdownPanel = panel(this, "Panel_Timer", CoveringPlace);
    m_countdownPanel->hide();
    buildCountdown();
    m_breakLetter = label(m_countdownPanel, "lbl_rest", {6, 300, 57, 72}, 80, true);
    m_breakLetter->setTextColor(Qt::yellow);
    m_breakLetter->hide();

    m_matchOverBanner = label(this, "pnl_end", {3, 297, 1020, 357}, 0, false);
    m_matchOverBanner->setOpaque(true);
    m_matchOverBanner->setText(QStringLiteral("比赛结束"));
    m_matchOverBanner->hide();
    // Below the caption, which stays whatever it is set to.
    m_matchWinner = label(m_matchOverBanner, "lbl_EndWinner", {0, 250, 1020, 100}, 72, false);
    m_matchWinner->setFitToBox(true);

    // The operator's lines, placed with the bottom row (placeOperatorStrip).
    m_nextGameCue = label(this, "lbl_NextGame", {}, StripFontPx, false);
    m_changeEndsCue = label(this, "lbl_ChangeEnds", {}, StripFontPx, false);
    m_notice = label(this, "lbl_Notice", {}, StripFontPx, false);
    for (BoardLabel* line : {m_nextGameCue, m_changeEndsCue, m_notice}) {
        line->setTextColor(Qt::yellow);
        line->setFitToBox(true);
        line->hide();
    }
    placeOperatorStrip();
}

void BoardView::buildBottom()
{
    QWidget* bottom = m_bottomPanel = panel(this, "Panel_bottom", {5, 656, 1018, 109});
    m_matchName = label(bottom, "lbl_MatchName", {248, 0, 138, GridHeaderHeight}, 16, false);
    m_separator = placeWidget<GradientSeparator>(bottom, "Separator", {195, GridHeaderHeight, 526, 4});
    // Logos and names stand in the middle of their side's row of the grid.
    m_smallLogoA = picture(bottom, "Img_Bottom1", {193, GridRowA + 9, 42, 26});
    m_smallLogoB = picture(bottom, "Img_Bottom2", {192, GridRowB + 9, 42, 26});
    m_bottomNameA = label(bottom, "xm_1", {259, GridRowA + 13, 60, 16}, 16, false);
    m_bottomNameB = label(bottom, "xm_2", {258, GridRowB + 13, 60, 16}, 16, false);
    // A name wider than the room the row leaves shrinks like the other names.
    for (BoardLabel* name : {m_bottomNameA, m_bottomNameB})
        name->setFitToBox(true);
    m_nameMeasure = label(bottom, "lbl_test", {962, 69, 10, 16}, 16, false);
    m_nameMeasure->setAutoSize(true);
    m_nameMeasure->hide();

    const int gridWidth = gridColumnLeft(MatchState::SlotCount) + GridColumnWidth;
    QWidget* grid = m_gameGrid
        = placeWidget<QWidget>(bottom, "Panel_GameScore", {377, 0, gridWidth, GridRowB + GridRowHeight});
    // The games won, which the middle row shows large, stand a little smaller
    // than the scores, so the box keeps a margin round its digit.
    const QFont gridFont = pixelFont(QString::fromUtf8(HeiTi), GridGamesWonPx);
    m_gridGamesWonA = placeWidget<RoundedPanel>(grid, "G_1", {0, GridRowA, 44, GridRowHeight});
    m_gridGamesWonB = placeWidget<RoundedPanel>(grid, "G_2", {0, GridRowB, 44, GridRowHeight});
    for (RoundedPanel* g : {m_gridGamesWonA, m_gridGamesWonB})
        setDesignFont(g, gridFont);
    for (int n = 1; n <= MatchState::SlotCount; ++n) {
        const int left = gridColumnLeft(n);
        const QByteArray jn = "j_" + QByteArray::number(n);
        m_gameHeaders[n]
            = label(grid, jn.constData(), {left, 0, GridColumnWidth, GridHeaderHeight}, GridHeaderPx, false);
        m_gameHeaders[n]->setText(number(n));
        const QByteArray an = "A" + QByteArray::number(n);
        const QByteArray bn = "B" + QByteArray::number(n);
        m_gameCellsA[n]
            = label(grid, an.constData(), {left, GridRowA, GridColumnWidth, GridRowHeight}, GridDigitPx, false);
        m_gameCellsB[n]
            = label(grid, bn.constData(), {left, GridRowB, GridColumnWidth, GridRowHeight}, GridDigitPx, false);
        // Two-digit scores and digits wider than their header box must not be cut.
        for (BoardLabel* cell : {m_gameHeaders[n], m_gameCellsA[n], m_gameCellsB[n]})
            cell->setFitToBox(true);
        m_gameCellsA[n]->hide();
        m_gameCellsB[n]->hide();
    }
}

void BoardView::setScale(double scale)
{
    setDesignScale(this, scale);
    placeSelf();
}

double BoardView::scale() const
{
    return designScale(this);
}

double BoardView::scaleToFit(const QSize& screen, int layoutWidth)
{
    if (screen.isEmpty() || layoutWidth <= 0)
        return 1.0;
    return qMin(double(screen.width()) / layoutWidth, double(screen.height()) / Height);
}

QSize BoardView::drawnSize(int layoutWidth, double scale)
{
    return scaledRect(QRect(0, 0, layoutWidth, Height), scale).size();
}

void BoardView::placeSelf()
{
    resize(drawnSize(m_layoutWidth, scale()));
}

void BoardView::useWideLayout(int W)
{
    m_layoutWidth = W;
    placeSelf();
    setWidth(m_title, W - 8);
    setLeft(m_centreLine, W / 2);
    setWidth(m_mainFrame, W - 1);
    for (RaisedFrame* f : {m_teamFrame, m_playerFrame, m_bottomFrame})
        setWidth(f, widthOf(m_mainFrame));
    setWidth(m_teamA, W / 2 - 5);
    setWidth(m_teamB, widthOf(m_teamA));
    setLeft(m_teamB, leftOf(m_centreLine) + widthOf(m_centreLine) + 1);
    setLeft(m_pointsA, W / 50 + (W / 2 - widthOf(m_pointsA) - widthOf(m_serveLightA) - leftOf(m_serveLightA)) / 2);
    setLeft(m_pointsB, W - leftOf(m_pointsA) - widthOf(m_pointsA));
    setLeft(m_timeoutMarkB, W - leftOf(m_timeoutMarkA) - widthOf(m_timeoutMarkB));
    setLeft(m_serveLightB, W - leftOf(m_serveLightA) - widthOf(m_serveLightA));
    setLeft(m_gamesWonA, leftOf(m_centreLine) - widthOf(m_gamesWonA) - W / 100);
    setLeft(m_gamesWonB, W / 100 + leftOf(m_centreLine) + widthOf(m_centreLine));
    setLeft(m_logoB, W - leftOf(m_logoA) - widthOf(m_logoA));
    for (QWidget* w :
        std::initializer_list<QWidget*>{m_matchName, m_bottomNameA, m_gameGrid, m_separator, m_smallLogoA})
        moveBy(w, 171);
    setLeft(m_bottomNameB, leftOf(m_bottomNameA));
    setLeft(m_smallLogoB, leftOf(m_smallLogoA));
    placeCountdown();
    setWidth(m_matchOverBanner, 1362);
    setWidth(m_matchWinner, 1362);
    placeOperatorStrip();
}

void BoardView::setBreakBand(bool band)
{
    m_breakBand = band;
    placeCountdown();
}

// The band takes the title row's place, the covering panel the design's;
// both as wide as the layout.
void BoardView::placeCountdown()
{
    const bool wide = m_layoutWidth == WideWidth;
    QRect place = m_breakBand ? BandPlace : CoveringPlace;
    if (wide)
        place.setWidth(m_breakBand ? m_layoutWidth - 8 : 1362);
    placeAtDesign(m_countdownPanel, place);
    placeAtDesign(m_breakLetter, QRect(6, m_breakBand ? 3 : 300, 57, 72));
    setDesignFont(
        m_countdown, pixelFont(QString::fromLatin1(MsSansSerif), m_breakBand ? BandDigitPx : CoveringDigitPx));
}

// From the right end of the bottom row's group (the separator reaches past
// the last game column) to the board's right edge: nothing of the score
// stands there, in either layout, for any number of games.
void BoardView::placeOperatorStrip()
{
    const int groupRight = leftOf(m_bottomPanel) + leftOf(m_separator) + widthOf(m_separator);
    const int left = groupRight + 8;
    const int width = qMax(1, m_layoutWidth - 6 - left);
    int top = StripTop;
    for (BoardLabel* line : {m_nextGameCue, m_changeEndsCue, m_notice}) {
        placeAtDesign(line, QRect(left, top, width, StripLineHeight));
        top += StripLineHeight;
    }
}

// ---- settings ------------------------------------------------------------

void BoardView::applySettings(
    const BoardSettings& s, const QString& programFolder, int matchFormat, const MessageSink& showMessage)
{
    const QColor background = colorFromStored(s.backgroundColor);
    for (QWidget* w : {static_cast<QWidget*>(this), m_bottomPanel, m_countdownPanel})
        setBackground(w, background);
    m_matchOverBanner->setBackgroundColor(background);
    m_matchOverBanner->setText(text(s.bannerText));
    m_title->setText(text(s.title));
    const BoardSettings seen = asSeen(s, m_leftSide);
    applyLogos(s, programFolder, showMessage);
    setWidth(m_logoA, s.logoWidth);
    setWidth(m_logoB, widthOf(m_logoA));
    setLeft(m_logoB, m_layoutWidth - leftOf(m_logoA) - widthOf(m_logoA));
    applyShowMode(seen);
    m_bottomNameA->setText(text(seen.playerA));
    m_bottomNameB->setText(text(seen.playerB));
    m_matchName->setText(text(s.matchName));
    applyColours(s);
    applyFonts(s);
    sizeAndCentreBottomRow(s, matchFormat);
    // Fonts and colours of the pair's lines follow the singles names'.
    if (m_doublesShown && m_shown)
        showDoubles(*m_shown);
    GlyphPictures::afterFirstFrame(this, [this] { prepareDigits(); });
}

// Every score a game can reach, drawn in the colours and sizes last set, in
// the turns after the first frame: a point then only copies pictures,
// however large the screen.
void BoardView::prepareDigits()
{
    for (int n = 0; n <= 30; ++n) {
        for (BoardLabel* points : {m_pointsA, m_pointsB})
            points->prepareText(number(n));
    }
    for (int n = 0; n <= 4; ++n) {
        for (BoardLabel* games : {m_gamesWonA, m_gamesWonB})
            games->prepareText(number(n));
    }
}

QColor BoardView::backgroundColor() const
{
    return palette().color(QPalette::Window);
}

void BoardView::applyLogos(const BoardSettings& s, const QString& folder, const MessageSink& showMessage)
{
    for (QLabel* img : {m_logoA, m_logoB, m_smallLogoA, m_smallLogoB})
        img->clear();
    applyLogo(largeLogoOf(Side::A), smallLogoOf(Side::A), s.logoA, folder,
        QStringLiteral("加载队标1图片失败。错误信息为："), showMessage);
    applyLogo(largeLogoOf(Side::B), smallLogoOf(Side::B), s.logoB, folder,
        QStringLiteral("加载队标2图片失败。错误信息为："), showMessage);
}

// Logo mode shows the players' names as the team line and the logos below;
// otherwise the teams and the players' names.
void BoardView::applyShowMode(const BoardSettings& s)
{
    const bool logos = s.showMode != 0;
    m_teamA->setText(text(logos ? s.playerA : s.teamA));
    m_teamB->setText(text(logos ? s.playerB : s.teamB));
    if (!logos) {
        // In doubles the pair's lines take the box; the singles name waits
        // for the return to singles.
        m_playerB->setText(m_doublesShown ? QString() : text(s.playerB));
        m_playerA->setText(m_doublesShown ? QString() : text(s.playerA));
    }
    m_playerA->setVisible(!logos);
    m_playerB->setVisible(!logos);
    m_logoA->setVisible(logos);
    m_logoB->setVisible(logos);
}

void BoardView::applyColours(const BoardSettings& s)
{
    m_winnerColor = colorFromStored(s.winningCellColor);
    m_pointsA->setTextColor(colorFromStored(s.pointsColor));
    m_pointsB->setTextColor(m_pointsA->textColor());
    m_gamesWonA->setTextColor(colorFromStored(s.gamesWonColor));
    m_gamesWonB->setTextColor(m_gamesWonA->textColor());
    QColor bright;
    QColor dark;
    if (serveLightTones(s.serveLightColorIndex, &bright, &dark)) {
        m_serveLightA->setTones(bright, dark);
        m_serveLightB->setTones(bright, dark);
        for (int half = 0; half < 2; ++half) {
            m_pairLights[half]->setTones(bright, dark);
            m_receiveMarks[half]->setColor(dark);
            m_courts[half]->setTones(bright, dark);
        }
    }
    // One colour from start to end: the countdown has no alarm phase here.
    m_countdown->setFontColor(colorFromStored(s.countdownColor));
    m_countdown->setTimeUpColor(m_countdown->fontColor());
    m_countdown->setAlarmColor(m_countdown->fontColor());
    m_countdown->setStandColor(m_countdown->fontColor());
    m_timeoutMarkA->setTextColor(colorFromStored(s.timeoutMarkerColor));
    m_timeoutMarkB->setTextColor(m_timeoutMarkA->textColor());
    m_gridGamesWonA->setTextColor(colorFromStored(s.gamesWonBoxDigitsColor));
    m_gridGamesWonA->setBackgroundColor(colorFromStored(s.gamesWonBoxBackgroundColor));
    m_gridGamesWonB->setBackgroundColor(m_gridGamesWonA->backgroundColor());
    m_gridGamesWonB->setTextColor(m_gridGamesWonA->textColor());
    m_separator->setHighlightColor(colorFromStored(s.separatorColor));
    m_separator->setBaseColor(colorFromStored(s.backgroundColor));
    const QColor gameNo = colorFromStored(s.gameNumberColor);
    for (int n = 1; n <= MatchState::SlotCount; ++n)
        m_gameHeaders[n]->setTextColor(gameNo);
    m_matchName->setTextColor(gameNo);
    const QColor gameScore = colorFromStored(s.gameScoreColor);
    for (int n = 1; n <= MatchState::SlotCount; ++n) {
        m_gameCellsA[n]->setTextColor(gameScore);
        m_gameCellsB[n]->setTextColor(gameScore);
    }
    m_bottomNameA->setTextColor(gameScore);
    m_bottomNameB->setTextColor(gameScore);
}

void BoardView::applyFonts(const BoardSettings& s)
{
    applyFont(m_title, s.titleFont);
    applyFont(m_teamA, s.teamFont);
    applyFont(m_teamB, s.teamFont);
    applyFont(m_playerA, s.playerFont);
    applyFont(m_playerB, s.playerFont);
    applyFont(m_matchOverBanner, s.bannerFont);
    m_matchWinner->setTextColor(m_matchOverBanner->textColor());
}

// Sizes the small logos and name boxes, mirrors the right player name, and
// centres the bottom group. Works from the places the elements have now, so
// a second run with the same settings moves nothing.
void BoardView::sizeAndCentreBottomRow(const BoardSettings& s, int matchFormat)
{
    const int imgHeight = designRect(m_logoA).height();
    if (imgHeight > 0)
        setWidth(m_smallLogoA, designRect(m_smallLogoA).height() * widthOf(m_logoA) / imgHeight);
    setWidth(m_smallLogoB, widthOf(m_smallLogoA));
    setLeft(m_playerB, m_layoutWidth - leftOf(m_playerA) - widthOf(m_playerA));
    centreBottomGroup(s, matchFormat);
}

// Both name boxes get the width of the wider name as drawn (the second on a
// tie), so the two lines of the bottom row stay aligned and neither name is
// cut, whatever mix of Latin letters and Chinese characters they hold. A box
// never grows past the room the bottom row has; a name too long for that
// shrinks to fit instead.
void BoardView::sizeNameBoxes(const BoardSettings& s, int matchFormat)
{
    const QFontMetricsF metrics(designFont(m_nameMeasure));
    const QString nameA = text(s.playerA);
    const QString nameB = text(s.playerB);
    const QString& wider = metrics.horizontalAdvance(nameB) >= metrics.horizontalAdvance(nameA) ? nameB : nameA;
    m_nameMeasure->setText(QStringLiteral("  ") + wider + QStringLiteral("  "));
    const int width = qMin(widthOf(m_nameMeasure), nameBoxRoom(matchFormat));
    setWidth(m_bottomNameA, width);
    setWidth(m_bottomNameB, width);
}

// The separator is centred on the window but drawn in the bottom panel, so
// it may be at most as wide as the panel leaves on both sides of the
// window's centre; the name box gets that less the logo, the gaps and the
// separator's reach past the grid.
int BoardView::nameBoxRoom(int matchFormat) const
{
    const int reach = qMax(separatorReach(matchFormat), separatorReach(3));
    const int separatorRoom = qMin(m_layoutWidth, 2 * widthOf(m_bottomPanel) - m_layoutWidth);
    return separatorRoom - widthOf(m_smallLogoA) - 10 - 2 - reach;
}

void BoardView::centreBottomGroup(const BoardSettings& s, int matchFormat)
{
    sizeNameBoxes(s, matchFormat);
    const int gridLeft = leftOf(m_gameGrid);
    setLeft(m_bottomNameA, gridLeft - widthOf(m_bottomNameA) - 2);
    setLeft(m_bottomNameB, leftOf(m_bottomNameA));
    setLeft(m_smallLogoA, leftOf(m_bottomNameA) - widthOf(m_smallLogoA) - 10);
    setLeft(m_smallLogoB, leftOf(m_smallLogoA));
    setLeft(m_separator, leftOf(m_smallLogoA) - 5);
    const int reach = separatorReach(matchFormat);
    if (reach >= 0)
        setWidth(m_separator, gridLeft - leftOf(m_smallLogoA) + reach);
    const int shift = (m_layoutWidth - widthOf(m_separator)) / 2 - leftOf(m_separator);
    setLeft(m_separator, leftOf(m_separator) + shift);
    for (QWidget* w :
        std::initializer_list<QWidget*>{m_gameGrid, m_bottomNameA, m_bottomNameB, m_smallLogoA, m_matchName})
        moveBy(w, shift);
    setLeft(m_smallLogoB, leftOf(m_smallLogoA));
    m_gameGrid->update();
    placeOperatorStrip();
}

// ---- the match -----------------------------------------------------------

// Points, games, the grid and the serve are drawn whole each time; a break,
// the banner and the ends are drawn as they change.
void BoardView::show(const MatchSnapshot& now)
{
    showGameNumbers(now.games);
    showLeftSide(now.match.leftSide, now.match);
    clearGameWinner();
    if (now.finishedGameWinner)
        markGameWinner(*now.finishedGameWinner);
    showBanner(now);
    showBreakOf(now);
    showOperatorCues(now);
    // Logo mode has no name box to put the pair in.
    if (now.doubles && !m_playerA->isHidden())
        showDoubles(now);
    else if (m_doublesShown)
        hideDoubles(now);
    // The cards follow their side when the players change ends.
    const bool aOnLeft = m_leftSide == Side::A;
    const Cards& left = aOnLeft ? now.cardsA : now.cardsB;
    const Cards& right = aOnLeft ? now.cardsB : now.cardsA;
    m_cardsLeft->setCards(left.yellow, left.red);
    m_cardsRight->setCards(right.yellow, right.red);
    m_shown = now;
}

void BoardView::showBanner(const MatchSnapshot& now)
{
    const bool wasShown = m_shown && m_shown->matchOverBanner;
    if (now.matchOverBanner && !wasShown) {
        const Side winnerSide = now.matchWinner();
        const QString winner = QString::fromLocal8Bit(winnerSide == Side::A ? now.nameA : now.nameB);
        const QString loser = QString::fromLocal8Bit(winnerSide == Side::A ? now.nameB : now.nameA);
        showMatchOver(now.ending ? endingLine(*now.ending, loser, winner)
                                 : winner.isEmpty() ? QString() : QStringLiteral("%1 获胜").arg(winner));
    } else if (!now.matchOverBanner) {
        m_matchOverBanner->hide();
    }
}

void BoardView::showMatch(const MatchState& state)
{
    const MatchState m = asSeen(state, m_leftSide);
    m_pointsA->setText(number(m.pointsA));
    m_pointsB->setText(number(m.pointsB));
    m_gamesWonA->setText(number(m.gamesWonA));
    m_gamesWonB->setText(number(m.gamesWonB));
    m_gridGamesWonA->setText(m_gamesWonA->text());
    m_gridGamesWonB->setText(m_gamesWonB->text());
    for (int k = 1; k <= MatchState::SlotCount; ++k) {
        m_gameCellsA[k]->hide();
        m_gameCellsB[k]->hide();
    }
    for (int k = 1; k <= MatchState::SlotCount && k < m.game; ++k) {
        const int a = m.gameScoreA[k];
        const int b = m.gameScoreB[k];
        m_gameCellsA[k]->setText(number(a));
        m_gameCellsB[k]->setText(number(b));
        m_gameCellsA[k]->show();
        m_gameCellsB[k]->show();
        BoardLabel* winner = a > b ? m_gameCellsA[k] : m_gameCellsB[k];
        BoardLabel* loser = a > b ? m_gameCellsB[k] : m_gameCellsA[k];
        winner->setBackgroundColor(m_winnerColor);
        winner->setOpaque(true);
        loser->setOpaque(false);
    }
}

void BoardView::showPoints(Side side, int points)
{
    pointsOf(side)->setText(number(points));
}

void BoardView::showServe(Side server)
{
    serveLightOf(server)->setVisible(true);
    serveLightOf(otherSide(server))->setVisible(false);
}

void BoardView::showDoubles(const MatchSnapshot& now)
{
    m_doublesShown = true;
    m_playerA->setText(QString());
    m_playerB->setText(QString());
    m_serveLightA->hide();
    m_serveLightB->hide();
    QFont font = designFont(m_playerA);
    if (font.pixelSize() > PairFontMaxPx)
        font.setPixelSize(PairFontMaxPx);
    const Side sides[2] = {m_leftSide, otherSide(m_leftSide)};
    for (int half = 0; half < 2; ++half) {
        const Side side = sides[half];
        const QByteArray& first = side == Side::A ? now.nameA : now.nameB;
        const QByteArray& second = side == Side::A ? now.nameA2 : now.nameB2;
        for (int line = 0; line < 2; ++line) {
            BoardLabel* name = m_pairNames[half][line];
            placeAtDesign(name, pairLinePlace(half, line));
            setDesignFont(name, font);
            name->setTextColor(m_playerA->textColor());
            name->setText(text(line == 0 ? first : second));
            name->show();
        }
        const bool serving = now.server.side == side;
        const bool receiving = now.receiver.side == side;
        const int server = qBound(0, now.server.player, 1);
        const int receiver = qBound(0, now.receiver.player, 1);
        placeAtDesign(m_pairLights[half], pairMarkPlace(half, server));
        placeAtDesign(m_receiveMarks[half], pairMarkPlace(half, receiver));
        m_pairLights[half]->setVisible(serving);
        m_receiveMarks[half]->setVisible(receiving);
        QRect courts = CourtsPlace;
        if (half == 1)
            courts.moveLeft(m_layoutWidth - CourtsPlace.left() - CourtsPlace.width());
        placeAtDesign(m_courts[half], courts);
        m_courts[half]->setLineColor(m_playerA->textColor());
        // The receiver stands diagonally opposite, in the court of the same
        // name: both are right when the server's score is even.
        m_courts[half]->showCourt(serving ? ServiceCourts::Role::Serving
                : receiving                ? ServiceCourts::Role::Receiving
                                           : ServiceCourts::Role::None,
            now.serveFromRight);
        m_courts[half]->show();
    }
}

// Back to singles: the names return to their boxes, the serve light to its
// place beside the points.
void BoardView::hideDoubles(const MatchSnapshot& now)
{
    m_doublesShown = false;
    for (int half = 0; half < 2; ++half) {
        for (BoardLabel* name : m_pairNames[half])
            name->hide();
        m_pairLights[half]->hide();
        m_receiveMarks[half]->hide();
        m_courts[half]->hide();
    }
    const bool aOnLeft = m_leftSide == Side::A;
    m_playerA->setText(text(aOnLeft ? now.nameA : now.nameB));
    m_playerB->setText(text(aOnLeft ? now.nameB : now.nameA));
    showServe(now.match.server);
}

void BoardView::showLeftSide(Side left, const MatchState& state)
{
    if (left != m_leftSide) {
        swapTexts(m_teamA, m_teamB);
        swapTexts(m_playerA, m_playerB);
        swapTexts(m_bottomNameA, m_bottomNameB);
        swapPictures(m_logoA, m_logoB);
        swapPictures(m_smallLogoA, m_smallLogoB);
        m_leftSide = left;
    }
    showMatch(state);
    showServe(state.server);
}

BoardLabel* BoardView::pointsOf(Side side) const
{
    return side == m_leftSide ? m_pointsA : m_pointsB;
}

QLabel* BoardView::largeLogoOf(Side side) const
{
    return side == m_leftSide ? m_logoA : m_logoB;
}

QLabel* BoardView::smallLogoOf(Side side) const
{
    return side == m_leftSide ? m_smallLogoA : m_smallLogoB;
}

ServeLight* BoardView::serveLightOf(Side side) const
{
    return side == m_leftSide ? m_serveLightA : m_serveLightB;
}

void BoardView::showGameNumbers(int matchFormat)
{
    for (int n = 1; n <= MatchState::SlotCount; ++n)
        m_gameHeaders[n]->setVisible(isGameNumberVisible(n, matchFormat));
}

void BoardView::clearGameCells()
{
    for (int k = 1; k <= MatchState::SlotCount; ++k)
        m_gameCellsA[k]->setText(QString());
    for (int k = 1; k <= MatchState::SlotCount; ++k)
        m_gameCellsB[k]->setText(QString());
}

void BoardView::clearMatch()
{
    clearGameCells();
    clearGameWinner();
    m_timeoutMarkA->hide();
    m_timeoutMarkB->hide();
    m_matchOverBanner->hide();
}

// How a match ended other than by its last rally, in the banner's line.
QString BoardView::endingLine(Ending ending, const QString& loser, const QString& winner)
{
    switch (ending) {
    case Ending::Retired: return QStringLiteral("%1 退赛，%2 获胜").arg(loser, winner);
    case Ending::Walkover: return QStringLiteral("%1 未到场，%2 不战而胜").arg(loser, winner);
    case Ending::Disqualified: return QStringLiteral("%1 被取消比赛资格，%2 获胜").arg(loser, winner);
    }
    return {};
}

void BoardView::showMatchOver(const QString& line)
{
    m_matchWinner->setText(line);
    m_matchOverBanner->raise();
    m_matchOverBanner->show();
}

// The winner's points on the colour the grid gives a won game, for as long
// as the finished game stands on the board.
void BoardView::markGameWinner(Side winner)
{
    pointsOf(winner)->setBackgroundColor(m_winnerColor);
    pointsOf(winner)->setOpaque(true);
    pointsOf(otherSide(winner))->setOpaque(false);
}

void BoardView::clearGameWinner()
{
    m_pointsA->setOpaque(false);
    m_pointsB->setOpaque(false);
}

// ---- breaks --------------------------------------------------------------

// A countdown starts once, with its break; after that only its seconds move.
void BoardView::showBreakOf(const MatchSnapshot& now)
{
    // A suspension takes the countdown's place and counts up.
    if (now.suspended) {
        showSuspension(now.suspendedSeconds);
        return;
    }
    bool wasShown = m_shown && m_shown->breakKind;
    if (m_suspensionShown) {
        m_suspensionShown = false;
        hideBreak();
        wasShown = false;
    }
    if (!now.breakKind) {
        if (wasShown)
            hideBreak();
    } else if (!wasShown) {
        showBreak(*now.breakKind, now.breakSecondsLeft);
    } else if (m_shown->breakSecondsLeft != now.breakSecondsLeft) {
        showBreakSecondsLeft(now.breakSecondsLeft);
    }
}

void BoardView::showBreak(BreakKind kind, int seconds)
{
    m_breakLetter->show();
    m_breakLetter->setText(kind == BreakKind::Interval ? QStringLiteral("R") : QStringLiteral("T"));
    m_countdown->showStandTime(seconds);
    m_countdownPanel->raise();
    m_countdownPanel->show();
}

void BoardView::showSuspension(int seconds)
{
    if (!m_suspensionShown) {
        m_suspensionShown = true;
        m_breakLetter->show();
        m_breakLetter->setText(QStringLiteral("停"));
        m_countdownPanel->raise();
        m_countdownPanel->show();
    }
    m_countdown->showStandTime(seconds);
}

void BoardView::showBreakSecondsLeft(int secondsLeft)
{
    m_countdown->showRemaining(secondsLeft);
}

void BoardView::hideBreak()
{
    m_countdown->reset();
    m_countdownPanel->hide();
}

// ---- the operator's lines ---------------------------------------------------

void BoardView::setOperatorKeys(const QString& changeEndsLine, const QString& nextGameKey)
{
    m_changeEndsLine = changeEndsLine;
    m_nextGameKey = nextGameKey;
}

// The board's own strip keeps none of the lines it passes on.
void BoardView::sendOperatorCuesTo(const OperatorCueSink& sink)
{
    m_operatorCueSink = sink;
    for (OperatorCue cue : {OperatorCue::NextGame, OperatorCue::ChangeEnds, OperatorCue::PendingScheme})
        hideOperatorCue(cue);
}

// A finished game refuses further points until the operator closes it: the
// hall sees who won it, the operator what to press.
void BoardView::showOperatorCues(const MatchSnapshot& now)
{
    setOperatorCue(OperatorCue::ChangeEnds, now.changeEndsCue, m_changeEndsLine);
    setOperatorCue(OperatorCue::NextGame, now.finishedGameWinner.has_value(),
        QStringLiteral("按 %1 进入下一局").arg(m_nextGameKey));
    setOperatorCue(OperatorCue::PendingScheme, now.pendingScheme.has_value(),
        QStringLiteral("计分制 %1 将在总复位后生效")
            .arg(QString::fromLatin1(now.pendingScheme.value_or(QByteArray()))));
}

void BoardView::setOperatorCue(OperatorCue cue, bool shown, const QString& text)
{
    if (m_operatorCueSink)
        m_operatorCueSink(cue, shown, text);
    else if (shown)
        showOperatorCue(cue, text);
    else
        hideOperatorCue(cue);
}

BoardLabel* BoardView::operatorLabel(OperatorCue cue) const
{
    switch (cue) {
    case OperatorCue::NextGame: return m_nextGameCue;
    case OperatorCue::ChangeEnds: return m_changeEndsCue;
    case OperatorCue::PendingScheme: break;
    }
    return m_notice;
}

void BoardView::showOperatorCue(OperatorCue cue, const QString& text)
{
    BoardLabel* line = operatorLabel(cue);
    line->setText(text);
    line->raise();
    line->show();
}

void BoardView::hideOperatorCue(OperatorCue cue)
{
    operatorLabel(cue)->hide();
}
