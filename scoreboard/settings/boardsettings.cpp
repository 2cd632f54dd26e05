#include "scoreboard/settings/boardsettings.h"

#include "scoreboard/settings/settingkeys.h"
#include "scoreboard/settings/settingsfile.h"

namespace {

// The board's defaults alone, for scoreboardDefaults(); one list of fields
// in boardSettingsFrom() serves both it and the file.
class BoardDefaultsSource {
public:
    QByteArray text(Setting id) const { return settingKey(id).board.text; }
    int integer(Setting id) const { return settingKey(id).board.number; }
    bool flag(Setting id) const { return settingKey(id).board.number != 0; }
    FontSpec font(Setting id) const
    {
        FontSpec font;
        font.size = settingKey(id).board.number;
        return font;
    }
};

class BoardFileSource {
public:
    explicit BoardFileSource(const SettingsFile& file)
        : m_file(file)
    {
    }

    QByteArray text(Setting id) const { return readTextSetting(m_file, id, SettingsReader::Board); }
    int integer(Setting id) const { return readIntegerSetting(m_file, id, SettingsReader::Board); }
    bool flag(Setting id) const { return readBoolSetting(m_file, id, SettingsReader::Board); }
    FontSpec font(Setting id) const { return loadFontSpec(m_file, id, SettingsReader::Board); }

private:
    const SettingsFile& m_file;
};

// "林丹 / 陈金" for a pair; the first player alone when no partner is named.
QByteArray pairName(const QByteArray& first, const QByteArray& partner)
{
    return partner.trimmed().isEmpty() ? first : first + " / " + partner;
}

template <typename Source> BoardSettings boardSettingsFrom(const Source& from)
{
    BoardSettings s;
    s.title = from.text(Setting::Title);
    s.logoA = from.text(Setting::LogoA);
    s.logoB = from.text(Setting::LogoB);
    s.logoWidth = from.integer(Setting::LogoWidth);
    s.showMode = from.integer(Setting::ShowMode);
    s.playerA = from.text(Setting::PlayerA);
    s.playerB = from.text(Setting::PlayerB);
    // In doubles a side is its pair wherever the board names it in one line
    // (the bottom row, the top row beside the logos).
    if (from.flag(Setting::Doubles)) {
        s.playerA = pairName(s.playerA, from.text(Setting::PlayerA2));
        s.playerB = pairName(s.playerB, from.text(Setting::PlayerB2));
    }
    s.teamA = from.text(Setting::TeamA);
    s.teamB = from.text(Setting::TeamB);
    s.matchName = from.text(Setting::MatchName);
    s.bannerText = from.text(Setting::BannerText);
    s.backgroundColor = from.integer(Setting::BackgroundColor);
    s.winningCellColor = from.integer(Setting::WinningCellColor);
    s.pointsColor = from.integer(Setting::PointsColor);
    s.gamesWonColor = from.integer(Setting::GamesWonColor);
    s.serveLightColorIndex = from.integer(Setting::ServeLightColorIndex);
    s.countdownColor = from.integer(Setting::CountdownColor);
    s.timeoutMarkerColor = from.integer(Setting::TimeoutMarkerColor);
    s.gamesWonBoxDigitsColor = from.integer(Setting::GamesWonBoxDigitsColor);
    s.gamesWonBoxBackgroundColor = from.integer(Setting::GamesWonBoxBackgroundColor);
    s.separatorColor = from.integer(Setting::SeparatorColor);
    s.gameNumberColor = from.integer(Setting::GameNumberColor);
    s.gameScoreColor = from.integer(Setting::GameScoreColor);
    s.titleFont = from.font(Setting::TitleFont);
    s.teamFont = from.font(Setting::TeamFont);
    s.playerFont = from.font(Setting::PlayerFont);
    s.bannerFont = from.font(Setting::BannerFont);
    s.firstServeA = from.flag(Setting::FirstServeA);
    return s;
}

} // namespace

BoardSettings scoreboardDefaults()
{
    return boardSettingsFrom(BoardDefaultsSource());
}

BoardSettings loadBoardSettings(const SettingsFile& file)
{
    return boardSettingsFrom(BoardFileSource(file));
}
