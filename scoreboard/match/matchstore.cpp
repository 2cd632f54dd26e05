#include "scoreboard/match/matchstore.h"

#include "scoreboard/settings/settingsfile.h"

namespace {

const QByteArray Section = "SYS";

QByteArray gameKey(int n, char side)
{
    return "Score_Game" + QByteArray::number(n) + side;
}

} // namespace

namespace MatchStore {

void save(SettingsFile& file, const MatchState& m)
{
    file.writeInteger(Section, "Game", m.game);
    file.writeInteger(Section, "Score1", m.pointsA);
    file.writeInteger(Section, "Score2", m.pointsB);
    for (int n = 1; n <= MatchState::SlotCount; ++n) {
        file.writeInteger(Section, gameKey(n, 'A'), m.gameScoreA[n]);
        file.writeInteger(Section, gameKey(n, 'B'), m.gameScoreB[n]);
    }
}

void load(const SettingsFile& file, MatchState& m)
{
    m.pointsA = file.readInteger(Section, "Score1", 0);
    m.pointsB = file.readInteger(Section, "Score2", 0);
    for (int n = 1; n <= MatchState::SlotCount; ++n) {
        m.gameScoreA[n] = file.readInteger(Section, gameKey(n, 'A'), 0);
        m.gameScoreB[n] = file.readInteger(Section, gameKey(n, 'B'), 0);
    }
}

int readGame(const SettingsFile& file)
{
    return file.readInteger(Section, "Game", 1);
}

} // namespace MatchStore
