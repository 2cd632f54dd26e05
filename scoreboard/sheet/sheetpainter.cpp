/*
 * Draws one match's score sheet onto a paged device, keeping a single cursor m_y, in device units,
 * that each section reads and moves down. paint() draws the heading, then one block per game, then
 * the statistics and the result side by side from one shared top, then the incidents. Before each
 * block, makeRoom starts a new page if the block would cross the page bottom. All strings go
 * through text(), which shrinks the font to fit the box width, and all outlines go through
 * frame(). The record is held by reference, so it must outlive the painter.
 */
#include "scoreboard/sheet/sheetpainter.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStringList>

#include <algorithm>

#include "scoreboard/sheet/scoresheet.h"
#include "scoreboard/sheet/sheettext.h"

namespace {

// Sizes in tenths of a millimetre.
constexpr qreal LabelWidth = 380; // the side's name before a game's cells
// 44 columns a line after the start: a 21-19 game with its cards on one.
constexpr qreal CellWidth = 52;
// The height of one side's row in a game grid; each grid line stacks both sides, so it is twice
// this.
constexpr qreal CellHeight = 56;
// The space below each grid line; gameBreaks writes its line partly into this gap after a game's
// last grid line.
constexpr qreal LineGap = 18;
constexpr qreal GameGap = 34;
// The height of any single-line text row; makeRoom reservations are built from it.
constexpr qreal TextLine = 46;
// The inset of text from its box's edges.
constexpr qreal Pad = 15;
// text() stops shrinking at this size, so a string still too wide at 5 points is drawn at 5
// points.
constexpr qreal SmallestPoint = 5;

// The cell fill for the serving side when that cell carries no card.
const QColor ServeShade(0xe4, 0xe4, 0xe4);
// The cell fill of a side given a warning; the text stays black.
const QColor Warning(0xff, 0xd5, 0x4f);
// The cell fill of a side given a fault; the text on it is white.
const QColor Fault(0xd3, 0x2f, 0x2f);
// The ink for secondary text: game times, break lines, the legend and the signature lines.
const QColor Muted(0x55, 0x55, 0x55);
// frame() draws in this colour when the line is thinner than 0.15 mm, as the cell frames are.
const QColor Rule(0x88, 0x88, 0x88);

// Any value but 0 gives B, so the callers check that a side is at least 0 before they ask.
QString sideLetter(int side)
{
    return side == 0 ? QStringLiteral("A") : QStringLiteral("B");
}

// The game's label built from its number, as stored in the record, not from its index.
QString gameName(int number)
{
    return QStringLiteral("第%1局").arg(number);
}

// The start column, then one column a rally or warning.
QList<SheetRally> columnsOf(const SheetGame& game)
{
    // The start column holds the game's opening score and first server. cell() is told it is the
    // first column, so it shows both scores even though no rally was won there.
    SheetRally start;
    start.a = game.startA;
    start.b = game.startB;
    start.server = game.firstServer;
    return QList<SheetRally>{start} + game.rallies;
}

} // namespace

// The page size is read once here. The statistics are counted once from the same record, in the
// same game order that statistics() later indexes.
SheetPainter::SheetPainter(QPainter* painter, QPagedPaintDevice* device, const MatchRecord& record)
    : m_painter(painter)
    , m_device(device)
    , m_record(record)
    , m_statistics(record)
    , m_width(device->width())
    , m_height(device->height())
{
}

// Call once, on a fresh page: heading() draws at the top of the page without checking where m_y
// is.
void SheetPainter::paint()
{
    heading();
    for (const SheetGame& game : m_record.games)
        this->game(game);
    // Reserves the statistics table's three rows, its lengths line and the 10-unit gap above it,
    // plus a game gap. The table and the result box beside it are exactly this tall, so both land
    // on the same page.
    const qreal lower = 3 * CellHeight + TextLine + 10 + GameGap;
    makeRoom(lower);
    // Neither statistics() nor result() moves m_y, so both start at this top and the cursor is
    // moved past them by hand afterwards.
    const qreal top = m_y;
    statistics(top);
    result(top);
    m_y = top + lower;
    incidents();
}

// The title uses the match name when there is one; the heading box then holds two text lines: one
// with both sides, one with the facts.
void SheetPainter::heading()
{
    const QString title
        = m_record.matchName.isEmpty() ? QStringLiteral("记分表") : m_record.matchName + QStringLiteral("  记分表");
    text(QRectF(0, 0, m_width, 90), title, ScoreSheet::face(17, true), Qt::AlignHCenter);
    m_y = 110;
    const QRectF box(0, m_y, m_width, 2 * TextLine + 2 * Pad);
    frame(box, 0.35);
    for (int side = 0; side < 2; ++side) {
        // Each side gets its half of the box, inset by Pad on both sides.
        const QRectF half(Pad + side * m_width / 2, m_y + Pad, m_width / 2 - 2 * Pad, TextLine);
        text(half, SheetText::side(m_record, side), ScoreSheet::face(11, true));
    }
    // An empty scheme, or a shuttle count of zero or less, prints as a dash rather than a blank.
    const QStringList facts{
        QStringLiteral("赛制 ") + (m_record.scheme.isEmpty() ? QStringLiteral("—") : m_record.scheme),
        QStringLiteral("日期 ") + SheetText::date(m_record.start),
        QStringLiteral("开始 ") + SheetText::clock(m_record.start),
        QStringLiteral("结束 ") + SheetText::clock(m_record.end),
        QStringLiteral("时长 ") + SheetText::length(m_record.duration()),
        QStringLiteral("用球 ") + (m_record.shuttles > 0 ? QString::number(m_record.shuttles) : QStringLiteral("—")),
    };
    text(QRectF(Pad, m_y + Pad + TextLine, m_width - 2 * Pad, TextLine), facts.join(QStringLiteral("      ")),
        ScoreSheet::face(9.5));
    m_y = box.bottom() + GameGap;
}

// Each game is its title, its grid lines, and one line of breaks with the legend, then a gap.
void SheetPainter::game(const SheetGame& game)
{
    const QList<SheetRally> columns = columnsOf(game);
    // Whole columns that fit after the label. For a width of 2770: (2770 − 380) / 52 = 45.96, so
    // 45 columns, the start column plus 44.
    const qsizetype perLine = qsizetype((m_width - LabelWidth) / CellWidth);
    // Ceiling division: 60 columns at 45 a line gives (60 + 44) / 45 = 2 lines. A game that ended
    // before the journal began gets no grid, only its title and breaks.
    const qsizetype lines = game.beforeJournal ? 0 : (columns.size() + perLine - 1) / perLine;
    const qreal lineHeight = 2 * CellHeight + LineGap;
    // A game keeps to one page; only one longer than a page (a hand-made
    // journal) goes on over the next, line by line.
    makeRoom(TextLine + lines * lineHeight + TextLine);
    gameTitle(game);
    // The loop runs over whole lines; gridLine clamps the last one to the columns that exist.
    for (qsizetype from = 0; from < lines * perLine; from += perLine) {
        // Each line needs room for itself and one text line, so the breaks line is not left alone
        // at the top of the next page.
        makeRoom(lineHeight + TextLine);
        gridLine(columns, from);
    }
    gameBreaks(game);
    m_y += GameGap;
}

// The left part names the winner. A game with no winner, in a match that ended by retirement,
// walkover or disqualification, gets the ending's words instead.
void SheetPainter::gameTitle(const SheetGame& game)
{
    QString left = gameName(game.number) + QStringLiteral("   ") + game.score();
    if (game.winner >= 0)
        left
            += QStringLiteral("   胜方 ") + sideLetter(game.winner) + QLatin1Char(' ') + m_record.sideName(game.winner);
    else if (m_record.ending != MatchRecord::Unfinished && m_record.ending != MatchRecord::Played)
        left += QStringLiteral("   ") + SheetText::endingWords(m_record.ending);
    text(QRectF(0, m_y, m_width / 2, TextLine), left, ScoreSheet::face(11, true));
    const QString right = game.beforeJournal
        ? QStringLiteral("本局在记录开始前已结束")
        : QStringLiteral("开始 %1    结束 %2    用时 %3")
              .arg(SheetText::clock(game.start), SheetText::clock(game.end), SheetText::length(game.duration()));
    text(QRectF(m_width / 2, m_y, m_width / 2, TextLine), right, ScoreSheet::face(9), Qt::AlignRight, Muted);
    // The extra 6 units keep the grid off the title's baseline.
    m_y += TextLine + 6;
}

void SheetPainter::gridLine(const QList<SheetRally>& columns, qsizetype from)
{
    // The same formula as in game(), so the from offsets it passed line up with these columns.
    const qsizetype perLine = qsizetype((m_width - LabelWidth) / CellWidth);
    const qsizetype to = std::min(columns.size(), from + perLine);
    for (int side = 0; side < 2; ++side) {
        const qreal top = m_y + side * CellHeight;
        const QRectF label(0, top, LabelWidth, CellHeight);
        // The label cell gets a light fill to set the side names apart from the scores.
        m_painter->fillRect(label, QColor(0xf4, 0xf4, 0xf4));
        text(label.adjusted(Pad, 0, -Pad, 0), sideLetter(side) + QLatin1Char(' ') + m_record.sideName(side),
            ScoreSheet::face(9));
        frame(label);
        for (qsizetype i = from; i < to; ++i)
            cell(QRectF(LabelWidth + (i - from) * CellWidth, top, CellWidth, CellHeight), columns[i], side, i == 0);
    }
    // The heavier outline spans only the cells drawn, so a short last line is not boxed to full
    // width.
    frame(QRectF(0, m_y, LabelWidth + (to - from) * CellWidth, 2 * CellHeight), 0.35);
    m_y += 2 * CellHeight + LineGap;
}

// The side's new score where it won the rally; the serving side's cell
// shaded with a mark in its corner; a warning (W) or fault (F) in the
// carded side's cell, in the card's colour.
void SheetPainter::cell(const QRectF& box, const SheetRally& column, int side, bool first)
{
    // A card's colour takes the place of the serve shade, but the serve mark below is still drawn
    // on it.
    QColor ink = Qt::black;
    if (column.cardSide == side) {
        m_painter->fillRect(box, column.red ? Fault : Warning);
        ink = column.red ? Qt::white : Qt::black;
    } else if (column.server == side) {
        m_painter->fillRect(box, ServeShade);
    }
    if (column.server == side) {
        // A filled triangle whose legs are a quarter of the cell width, in the top-left corner;
        // the legend calls it the serving side.
        const qreal mark = box.width() / 4;
        const QPointF corner[3] = {box.topLeft(), box.topLeft() + QPointF(mark, 0), box.topLeft() + QPointF(0, mark)};
        m_painter->setPen(Qt::NoPen);
        m_painter->setBrush(Qt::black);
        m_painter->drawPolygon(corner, 3);
        m_painter->setBrush(Qt::NoBrush);
    }
    QString shown;
    // A side's score shows only in the start column or where it won the rally. A card letter shows
    // only in the carded side's cell when that side did not win the column.
    if (first || column.winner == side)
        shown = QString::number(side == 0 ? column.a : column.b);
    else if (column.cardSide == side)
        shown = column.red ? QStringLiteral("F") : QStringLiteral("W");
    // Bold marks a point won on the side's own serve.
    text(box, shown, ScoreSheet::face(9, column.winner == side && column.server == side), Qt::AlignHCenter, ink);
    frame(box, 0.1);
}

void SheetPainter::gameBreaks(const SheetGame& game)
{
    QStringList breaks;
    // The game's timeouts and intervals, matched by game number, go here and not in the incidents
    // list.
    for (const SheetIncident& incident : m_record.incidents) {
        if (incident.game != game.number)
            continue;
        if (incident.kind == SheetIncident::Technical)
            breaks << QStringLiteral("技术暂停 %1-%2  %3  %4")
                          .arg(incident.a)
                          .arg(incident.b)
                          .arg(SheetText::clock(incident.start), SheetText::length(incident.lengthMs()));
        else if (incident.kind == SheetIncident::Interval)
            breaks << QStringLiteral("局间休息  %1  %2")
                          .arg(SheetText::clock(incident.start), SheetText::length(incident.lengthMs()));
    }
    // The legend closes every game's line, so a game with no breaks still gets it.
    breaks << QStringLiteral("◤ 发球方   W 警告(黄牌)   F 违例(红牌)");
    // Drawn from 4 units below the previous grid line's bottom, up inside its LineGap, so the line
    // sits close under the grid.
    text(QRectF(0, m_y - LineGap + 4, m_width, TextLine), breaks.join(QStringLiteral("      ")), ScoreSheet::face(8),
        Qt::AlignLeft, Muted);
    // Net of the LineGap already used, the cursor ends one TextLine below the last grid line's
    // bottom.
    m_y += TextLine - LineGap;
}

void SheetPainter::statistics(qreal top)
{
    // Column g of the run counts is game index g in both the record and SheetStatistics, which
    // counted the games in the same order.
    const qsizetype games = m_record.games.size();
    QStringList head{QStringLiteral("统计"), QStringLiteral("发球得分"), QStringLiteral("接发球得分")};
    for (qsizetype g = 0; g < games; ++g)
        head << QStringLiteral("最长连续得分 ") + gameName(m_record.games[g].number);
    QList<QStringList> rows{head};
    for (int side = 0; side < 2; ++side) {
        QStringList row{sideLetter(side) + QLatin1Char(' ') + m_record.sideName(side),
            QString::number(m_statistics.pointsOnOwnServe(side)),
            QString::number(m_statistics.pointsOnOpponentServe(side))};
        for (qsizetype g = 0; g < games; ++g)
            row << QString::number(m_statistics.longestRun(side, g));
        rows << row;
    }
    // The table takes 58% of the width and the result box starts at 62%, which leaves a 4% gap
    // between them.
    const qreal tableWidth = m_width * 0.58;
    const qreal first = 330;
    // The first column is fixed; the others share the rest equally. With three games, head has six
    // columns, so each of the five gets (tableWidth − 330) / 5.
    const qreal other = (tableWidth - first) / (head.size() - 1);
    for (qsizetype r = 0; r < rows.size(); ++r)
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            const QRectF box(
                c == 0 ? 0 : first + (c - 1) * other, top + r * CellHeight, c == 0 ? first : other, CellHeight);
            // The head row is shaded and set smaller and bold.
            if (r == 0)
                m_painter->fillRect(box, QColor(0xf4, 0xf4, 0xf4));
            text(box.adjusted(Pad, 0, -Pad, 0), rows[r][c], ScoreSheet::face(r == 0 ? 8 : 9, r == 0),
                c == 0 ? Qt::AlignLeft : Qt::AlignHCenter);
            frame(box);
        }
    QStringList lengths;
    for (const SheetGame& game : m_record.games)
        lengths << gameName(game.number) + QLatin1Char(' ') + SheetText::length(game.duration());
    lengths << QStringLiteral("全场 ") + SheetText::length(m_record.duration());
    // The 10-unit offset and the TextLine height match what paint() reserved below the three rows.
    text(QRectF(0, top + 3 * CellHeight + 10, tableWidth, TextLine),
        QStringLiteral("用时   ") + lengths.join(QStringLiteral("    ")), ScoreSheet::face(9));
}

void SheetPainter::result(qreal top)
{
    const qreal left = m_width * 0.62;
    // The same height as the reservation in paint(), so the box lines up with the table and its
    // lengths line.
    const QRectF box(left, top, m_width - left, 3 * CellHeight + TextLine + 10);
    frame(box, 0.35);
    const qreal inner = box.width() - 2 * Pad;
    QString winner = QStringLiteral("胜方  —");
    // Games won are shown winner first, e.g. 2-1.
    if (m_record.winner >= 0)
        winner = QStringLiteral("胜方  %1 %2   %3-%4")
                     .arg(sideLetter(m_record.winner), m_record.sideName(m_record.winner))
                     .arg(m_record.gamesWon(m_record.winner))
                     .arg(m_record.gamesWon(1 - m_record.winner));
    text(QRectF(left + Pad, top + Pad, inner, TextLine), winner, ScoreSheet::face(12, true));
    text(QRectF(left + Pad, top + Pad + TextLine * 1.2, inner, TextLine),
        QStringLiteral("比分  ") + SheetText::scores(m_record), ScoreSheet::face(10));
    // Whether the match finished or not; a walkover names the side that did not appear. Other
    // endings name the side and the last game's score. An ending with no side recorded falls back
    // to the default text.
    QString how = QStringLiteral("比赛完成");
    if (m_record.ending == MatchRecord::Unfinished)
        how = QStringLiteral("比赛未完成");
    else if (m_record.ending == MatchRecord::Walkover && m_record.endingSide >= 0)
        how = QStringLiteral("不战而胜 (%1 %2 未到场)")
                  .arg(sideLetter(m_record.endingSide), m_record.sideName(m_record.endingSide));
    else if (m_record.ending != MatchRecord::Played && m_record.endingSide >= 0)
        how = QStringLiteral("%1 %2 %3  %4 %5")
                  .arg(sideLetter(m_record.endingSide), m_record.sideName(m_record.endingSide),
                      SheetText::endingWords(m_record.ending), gameName(m_record.games.last().number),
                      m_record.games.last().score());
    text(QRectF(left + Pad, top + Pad + TextLine * 2.2, inner, TextLine), QStringLiteral("结束方式  ") + how,
        ScoreSheet::face(10));
    // Blank lines for handwritten signatures, placed below the three text rows.
    text(QRectF(left + Pad, top + Pad + TextLine * 3.4, inner, TextLine),
        QStringLiteral("裁判员 ____________      记录员 ____________"), ScoreSheet::face(9), Qt::AlignLeft, Muted);
}

void SheetPainter::incidents()
{
    QStringList lines;
    // Timeouts and intervals were already written under their games, so only the other kinds are
    // listed here.
    for (const SheetIncident& incident : m_record.incidents)
        if (incident.kind != SheetIncident::Technical && incident.kind != SheetIncident::Interval)
            lines << incidentText(incident);
    // A placeholder line keeps the section from being left empty.
    if (lines.isEmpty())
        lines << QStringLiteral("无");
    // Room for the section heading and one line, so the heading never ends a page alone.
    makeRoom(2 * TextLine);
    text(QRectF(0, m_y, m_width, TextLine), QStringLiteral("事件"), ScoreSheet::face(10, true));
    m_y += TextLine;
    for (const QString& line : lines) {
        makeRoom(TextLine);
        text(QRectF(Pad, m_y, m_width - Pad, TextLine), line, ScoreSheet::face(9));
        // Lines are spaced at 0.9 of their box height, so they sit slightly tighter than the boxes
        // they are drawn in.
        m_y += TextLine * 0.9;
    }
}

QString SheetPainter::incidentText(const SheetIncident& incident) const
{
    // The shared position text: game label, score at that moment and clock time.
    const QString at = QStringLiteral("%1 %2-%3  %4")
                           .arg(gameName(incident.game))
                           .arg(incident.a)
                           .arg(incident.b)
                           .arg(SheetText::clock(incident.start));
    // Incidents with no side get an empty side text.
    const QString who = incident.side >= 0
        ? sideLetter(incident.side) + QLatin1Char(' ') + m_record.sideName(incident.side)
        : QString();
    switch (incident.kind) {
    case SheetIncident::YellowCard: return QStringLiteral("黄牌 (警告)   %1   %2").arg(who, at);
    case SheetIncident::RedCard: return QStringLiteral("红牌 (违例)   %1   %2").arg(who, at);
    case SheetIncident::Suspension:
        return QStringLiteral("比赛中断   %1   中断 %2").arg(at, SheetText::length(incident.lengthMs()));
    case SheetIncident::Note: return QStringLiteral("备注   %1   %2").arg(at, incident.text);
    case SheetIncident::Technical:
    // Both kinds are filtered out by incidents(); the empty string they would return is skipped by
    // text() anyway.
    case SheetIncident::Interval: break;
    }
    return QString();
}

void SheetPainter::makeRoom(qreal height)
{
    // At m_y 0 the cursor is already at the top of a page, so a block taller than a page is drawn
    // there instead of leaving a blank page.
    if (m_y + height <= m_height || m_y == 0)
        return;
    m_device->newPage();
    m_y = 0;
}

void SheetPainter::text(const QRectF& box, const QString& text, QFont font, int align, QColor color)
{
    // Empty strings draw nothing, and their metrics are not measured.
    if (text.isEmpty())
        return;
    // Shrinks in half-point steps, measured with the device's metrics so the widths are in device
    // units. A 9-point string can go down through 8.5, 8 and so on to 5 at the most.
    while (font.pointSizeF() > SmallestPoint && QFontMetricsF(font, m_device).horizontalAdvance(text) > box.width())
        font.setPointSizeF(font.pointSizeF() - 0.5);
    m_painter->setFont(font);
    m_painter->setPen(color);
    // Always one line, centred vertically in the box; only the horizontal alignment is the
    // caller's.
    m_painter->drawText(box, align | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void SheetPainter::frame(const QRectF& box, qreal widthMm)
{
    // The width is in millimetres; times 10 gives device units, so 0.2 mm is 2 units. Lines under
    // 0.15 mm, such as the 0.1 mm cell frames, are grey; thicker ones are black.
    m_painter->setPen(QPen(widthMm < 0.15 ? Rule : QColor(Qt::black), widthMm * 10));
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawRect(box);
}
