#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <functional>

#include "scoreboard/settings/fontspec.h"

struct Board;

// Everything the board shows that is a setting rather than the match. Texts
// are the bytes of the settings file (local encoding); colours are stored
// colour values.
struct BoardSettings {
    QByteArray title;
    QByteArray term1;
    QByteArray term2;
    QByteArray name1;
    QByteArray name2;
    QByteArray matchName;
    QByteArray logo1;
    QByteArray logo2;
    int imageW = 228;
    int showMode = 0;
    bool firstServeA = true;

    qint32 color = 0;
    qint32 colorGame = 0;
    qint32 colorScore = 0;
    qint32 colorWin = 0;
    int colorFqq = 4;
    qint32 colorGameNo = 0;
    qint32 colorGameScore = 0;
    qint32 colorGameColorB = 0;
    qint32 colorGameBackB = 0;
    qint32 colorSeparator1 = 0;
    qint32 colorPause = 0;
    qint32 colorT = 0;

    FontSpec titleFont;
    FontSpec term1Font;
    FontSpec person1Font;
    FontSpec pnlEndFont;
};

// What the board shows when the settings file says nothing.
BoardSettings ScoreboardDefaults();

using MessageSink = std::function<void(const QString&)>;

// Puts texts, logos, colours and fonts on the board, in the order the board
// has always applied them. A logo that fails to load is reported through
// showMessage and the rest is still applied.
void applyBoardSettings(Board& board, const BoardSettings& settings, int windowWidth,
                        const QString& programFolder, const MessageSink& showMessage);

// Sizes the small logos and name boxes, mirrors the right player name, and
// centres the bottom group on the window. Works from the places the elements
// have now, so a second run with the same settings moves nothing.
void sizeAndCentreBottomRow(Board& board, const BoardSettings& settings, int windowWidth,
                            int matchFormat);

// A stored font on a widget: points become pixels as on a 96 dpi desktop.
QFont fontFromSpec(const FontSpec& stored);
