#pragma once

#include <QByteArray>

#include "scoreboard/settings/fontspec.h"

class SettingsFile;

// Everything the board shows that is a setting rather than the match. Texts
// are the bytes of the settings file (local encoding); colours are stored
// colour values. Filled by loadBoardSettings() or scoreboardDefaults(); the
// key of each field and its default are in the key table.
struct BoardSettings {
    QByteArray title;
    QByteArray teamA;
    QByteArray teamB;
    QByteArray playerA;
    QByteArray playerB;
    QByteArray matchName;
    // The caption of the match-over banner.
    QByteArray bannerText;
    QByteArray logoA;
    QByteArray logoB;
    int logoWidth = 0;
    // 0: teams in the top row and players in the middle row; anything else:
    // players in the top row and logos beside them.
    int showMode = 0;
    bool firstServeA = false;

    qint32 backgroundColor = 0;
    qint32 gamesWonColor = 0;
    qint32 pointsColor = 0;
    qint32 winningCellColor = 0;
    // An index into the serve lights' colours, not a colour value.
    int serveLightColorIndex = 0;
    qint32 gameNumberColor = 0;
    qint32 gameScoreColor = 0;
    qint32 gamesWonBoxDigitsColor = 0;
    qint32 gamesWonBoxBackgroundColor = 0;
    qint32 separatorColor = 0;
    qint32 countdownColor = 0;
    qint32 timeoutMarkerColor = 0;

    FontSpec titleFont;
    // Both team names.
    FontSpec teamFont;
    // Both player names of the top or middle row.
    FontSpec playerFont;
    FontSpec bannerFont;
};

// What the board shows when the settings file says nothing.
BoardSettings scoreboardDefaults();

// The board's settings from the file, each missing key taking the board's
// own default.
BoardSettings loadBoardSettings(const SettingsFile& file);
