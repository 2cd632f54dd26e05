#pragma once

#include <QByteArray>

#include "scoreboard/settings/fontspec.h"

class SettingsFile;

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

// The board's settings from the file, each missing key taking the board's
// own default.
BoardSettings LoadBoardSettings(const SettingsFile& file);
