#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

#include "scoreboard/sheet/matchrecord.h"
#include "scoreboard/sheet/sheetstatistics.h"

class QPagedPaintDevice;
class QPainter;

// Lays a match out on A4 landscape pages the way a paper score sheet has
// it: the heading, a running score per game, then the numbers, the result
// and the incidents. The device is measured in tenths of a millimetre;
// whatever does not fit a page goes on the next.
class SheetPainter {
public:
    SheetPainter(QPainter* painter, QPagedPaintDevice* device, const MatchRecord& record);

    void paint();

private:
    void heading();
    void game(const SheetGame& game);
    void gameTitle(const SheetGame& game);
    void gridLine(const QList<SheetRally>& columns, qsizetype from);
    void cell(const QRectF& box, const SheetRally& column, int side, bool first);
    void gameBreaks(const SheetGame& game);
    void statistics(qreal top);
    void result(qreal top);
    void incidents();
    QString incidentText(const SheetIncident& incident) const;

    // Starts a new page unless height fits below the current line.
    void makeRoom(qreal height);
    // Text in box, made smaller until it fits its width, never cut.
    void text(const QRectF& box, const QString& text, QFont font, int align = Qt::AlignLeft, QColor color = Qt::black);
    void frame(const QRectF& box, qreal widthMm = 0.2);

    QPainter* m_painter;
    QPagedPaintDevice* m_device;
    const MatchRecord& m_record;
    SheetStatistics m_statistics;
    qreal m_width;
    qreal m_height;
    qreal m_y = 0;
};
