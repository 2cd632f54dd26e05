#pragma once

#include "protocol/messageids.h"

#include <QByteArray>
#include <QtGlobal>

#include <iterator>

class SettingsFile;

// Every key of oru.ini, once: its section and name, its type, and the
// default each of its two readers assumes when the file lacks it. Where the
// board reads a key, the settings dialog shows the board's default: the
// dialog must open showing what the board shows, or its first untouched
// confirm would repaint the board. The dialog keeps a default of its own
// only for the keys the board never reads.
//
// Nothing else in the program spells a section or key name; code names a row
// by its Setting and reads or writes through the helpers at the end.

enum class SettingType {
    Text,
    // Text naming a picture: a bare file name lies in the program's folder.
    Path,
    Integer,
    // "1" or "0"; read as an integer, so anything but 0 is true.
    Boolean,
    // A signed 32-bit value: 0x00BBGGRR, or 0xFF0000nn for desktop colour nn.
    Color,
    // A prefix of four keys; see FontKeys.
    Font,
    // A prefix of one integer key per game slot and side; see gameScoreKey().
    GameScores,
};

// The default one reader assumes for a missing key.
struct SettingDefault {
    enum class Kind {
        NotRead,
        Fixed,
        // Found out at run time; text says what it is.
        FromMachine,
        // The dialog's default for a key the board reads: the board's own.
        AsBoard,
    };

    Kind kind = Kind::NotRead;
    // Integers, booleans (0 or 1) and colours; a font's point size.
    qint32 number = 0;
    // Texts and paths.
    const char* text = "";

    static constexpr SettingDefault notRead() { return {}; }
    static constexpr SettingDefault of(qint32 value) { return {Kind::Fixed, value, ""}; }
    static constexpr SettingDefault of(const char* value) { return {Kind::Fixed, 0, value}; }
    static constexpr SettingDefault fromMachine(const char* what) { return {Kind::FromMachine, 0, what}; }
    static constexpr SettingDefault asBoard() { return {Kind::AsBoard, 0, ""}; }
};

enum class SettingsReader { Board, Dialog };

// One row per key. The order is the order of settingKeys and of the
// README's list of keys.
enum class Setting {
    Title,
    TeamA,
    TeamB,
    PlayerA,
    PlayerB,
    PlayerA2,
    PlayerB2,
    Doubles,
    MatchName,
    BannerText,
    DialogAddress,
    LogoA,
    LogoB,
    LogoWidth,
    ShowMode,
    MatchFormatIndex,
    FirstServeA,
    BackgroundColor,
    GamesWonColor,
    PointsColor,
    WinningCellColor,
    ServeLightColorIndex,
    GameNumberColor,
    GameScoreColor,
    GamesWonBoxDigitsColor,
    GamesWonBoxBackgroundColor,
    SeparatorColor,
    CountdownColor,
    TimeoutMarkerColor,
    GameNumber,
    PointsA,
    PointsB,
    GameScores,
    MatchScoring,
    LeftSide,
    ServingSide,
    ServerAddress,
    RemoteAppName,
    PairingCode,
    DeviceKeys,
    Scoring,
    SaveEveryCommand,
    ServerAtStart,
    FillScreen,
    BoardScreen,
    WebPort,
    BreakBand,
    TitleFont,
    TeamFont,
    PlayerFont,
    BannerFont,
};

struct SettingKey {
    Setting id;
    const char* section;
    // For Font and GameScores rows, the prefix of the keys.
    const char* key;
    SettingType type;
    SettingDefault board;
    SettingDefault dialog;
    // What the value is, for people reading the README.
    const char* meaning;
};

// The four keys of one font setting: prefix + suffix, written in this order.
namespace FontKeys {
inline constexpr char nameSuffix[] = "_FontName";
inline constexpr char sizeSuffix[] = "_FontSize";
inline constexpr char colorSuffix[] = "_FontColor";
inline constexpr char styleSuffix[] = "_FontStyle";

// What both readers assume for a missing font key, but for the size of the
// title as the board reads it.
inline constexpr char defaultName[] = "宋体";
inline constexpr int defaultSize = 9;
inline constexpr qint32 defaultColor = 0;
inline constexpr char defaultStyle[] = "[]";
} // namespace FontKeys

namespace SettingColors {
inline constexpr qint32 Black = 0x000000;
inline constexpr qint32 Red = 0x0000FF;
inline constexpr qint32 Lime = 0x00FF00;
inline constexpr qint32 Green = 0x008000;
inline constexpr qint32 Yellow = 0x00FFFF;
inline constexpr qint32 White = 0xFFFFFF;
// The desktop's hot-light colour.
inline constexpr qint32 HotLight = qint32(0xFF00001A);
} // namespace SettingColors

// The game slots the file keeps a score for: Score_Game1A to Score_Game7B.
inline constexpr int gameScoreSlots = 7;

namespace SettingSections {
inline constexpr char Sys[] = "SYS";
inline constexpr char System[] = "SYSTEM";
inline constexpr char Font[] = "Font";
} // namespace SettingSections

namespace SettingKeyTable {
using Default = SettingDefault;
using Type = SettingType;
using namespace SettingColors;
using namespace SettingSections;

inline constexpr SettingKey rows[] = {
    {Setting::Title, Sys, "Title", Type::Text, Default::of("标  题"), Default::asBoard(), "match title, top row"},
    {Setting::TeamA, Sys, "Term1", Type::Text, Default::of("参赛队1"), Default::asBoard(),
        "team of side A, top row when `ShowMode` is 0"},
    {Setting::TeamB, Sys, "Term2", Type::Text, Default::of("参赛队2"), Default::asBoard(),
        "team of side B, top row when `ShowMode` is 0"},
    {Setting::PlayerA, Sys, "name1", Type::Text, Default::of("姓名1"), Default::asBoard(),
        "player of side A: middle or top row, bottom row, and the name sent to remote controls"},
    {Setting::PlayerB, Sys, "name2", Type::Text, Default::of("姓名2"), Default::asBoard(), "player of side B"},
    {Setting::PlayerA2, Sys, "name1b", Type::Text, Default::of(""), Default::asBoard(),
        "second player of side A, in doubles"},
    {Setting::PlayerB2, Sys, "name2b", Type::Text, Default::of(""), Default::asBoard(),
        "second player of side B, in doubles"},
    {Setting::Doubles, Sys, "Doubles", Type::Boolean, Default::of(0), Default::asBoard(),
        "1: doubles, two players a side, the board follows who serves and receives from which court; 0: singles"},
    {Setting::MatchName, Sys, "MatchName", Type::Text, Default::of(""), Default::asBoard(),
        "name of the match (a tournament's stage), above the game grid"},
    {Setting::BannerText, Sys, "End", Type::Text, Default::of("比赛结束"), Default::asBoard(),
        "caption of the match-over banner"},
    {Setting::DialogAddress, Sys, "IP", Type::Text, Default::notRead(), Default::of(""),
        "the dialog's address field, written together with `[SYSTEM]` `IP`, which the server reads; the "
        "dialog shows it when `[SYSTEM]` `IP` is missing, so an address stored by an older dialog is kept"},
    {Setting::LogoA, Sys, "logo1", Type::Path, Default::of(""), Default::asBoard(), "logo picture of side A"},
    {Setting::LogoB, Sys, "logo2", Type::Path, Default::of(""), Default::asBoard(), "logo picture of side B"},
    {Setting::LogoWidth, Sys, "image_W", Type::Integer, Default::of(228), Default::asBoard(),
        "width of the two large logos, pixels"},
    {Setting::ShowMode, Sys, "ShowMode", Type::Integer, Default::of(0), Default::asBoard(),
        "0: teams in the top row, players in the middle row; other: players in the top row, "
        "logos beside them"},
    {Setting::MatchFormatIndex, Sys, "mode", Type::Integer, Default::notRead(), Default::of(1),
        "match format in the dialog's list; always stored as 0, the board plays the number of games its counting "
        "scheme (`Scoring`) sets"},
    {Setting::FirstServeA, Sys, "FQQat1", Type::Boolean, Default::of(1), Default::asBoard(),
        "side A serves first in game 1"},
    {Setting::BackgroundColor, Sys, "COLOR", Type::Color, Default::of(Black), Default::asBoard(),
        "background of the board"},
    {Setting::GamesWonColor, Sys, "COLOR_Game", Type::Color, Default::of(Yellow), Default::asBoard(),
        "games-won digits, middle row"},
    {Setting::PointsColor, Sys, "COLOR_score", Type::Color, Default::of(Lime), Default::asBoard(),
        "digits of the points"},
    {Setting::WinningCellColor, Sys, "COLOR_Win", Type::Color, Default::of(Green), Default::asBoard(),
        "background of the winner's score of a finished game"},
    {Setting::ServeLightColorIndex, Sys, "COLOR_FQQ", Type::Integer, Default::of(4), Default::asBoard(),
        "serve light colour, 0 … 6: white, blue, red, green, yellow, sea blue, purple"},
    {Setting::GameNumberColor, Sys, "COLOR_GameNo", Type::Color, Default::of(White), Default::asBoard(),
        "game-number headers and the match name"},
    {Setting::GameScoreColor, Sys, "COLOR_GameScore", Type::Color, Default::of(White), Default::asBoard(),
        "scores of the games and the two bottom-row names"},
    {Setting::GamesWonBoxDigitsColor, Sys, "COLOR_GameColor_B", Type::Color, Default::of(Black), Default::asBoard(),
        "digits of the two games-won boxes, bottom row"},
    {Setting::GamesWonBoxBackgroundColor, Sys, "COLOR_GameBack_B", Type::Color, Default::of(White), Default::asBoard(),
        "background of the two games-won boxes"},
    {Setting::SeparatorColor, Sys, "COLOR_Separator1", Type::Color, Default::of(HotLight), Default::asBoard(),
        "highlight of the bottom-row separator line"},
    {Setting::CountdownColor, Sys, "COLOR_Pause", Type::Color, Default::of(Red), Default::asBoard(),
        "the countdown clock"},
    {Setting::TimeoutMarkerColor, Sys, "COLOR_T", Type::Color, Default::of(Yellow), Default::asBoard(),
        "the two \"T\" markers of a technical timeout"},
    {Setting::GameNumber, Sys, "Game", Type::Integer, Default::of(1), Default::notRead(),
        "running match: the game in play"},
    {Setting::PointsA, Sys, "Score1", Type::Integer, Default::of(0), Default::notRead(),
        "running match: side A's points in the game in play"},
    {Setting::PointsB, Sys, "Score2", Type::Integer, Default::of(0), Default::notRead(),
        "running match: side B's points in the game in play"},
    {Setting::GameScores, Sys, "Score_Game", Type::GameScores, Default::of(0), Default::notRead(),
        "running match: each finished game's score per side"},
    {Setting::MatchScoring, Sys, "MatchScoring", Type::Text, Default::of(""), Default::notRead(),
        "running match: the counting scheme it is played under; empty: the one `[SYSTEM]` `Scoring` names"},
    {Setting::LeftSide, Sys, "LeftSide", Type::Text, Default::of("A"), Default::notRead(),
        "running match: the side shown on the left, `A` or `B` (anything else: `A`)"},
    {Setting::ServingSide, Sys, "Serve", Type::Integer, Default::of(0), Default::notRead(),
        "running match: the side serving, 1 for A, 2 for B; read only when `SaveEveryPoint` is 1, "
        "otherwise the serve follows `FQQat1` and the game number"},
    {Setting::ServerAddress, System, "IP", Type::Text, Default::fromMachine("this machine's first IPv4 address"),
        Default::asBoard(),
        "address the remote server listens on, set in the dialog's address field (which writes `[SYS]` `IP` "
        "too) or by hand; empty, the machine's own address or anything but a dotted IPv4 address means all of "
        "its addresses"},
    {Setting::RemoteAppName, System, "RemoteAppName", Type::Text, Default::of(::RemoteAppName), Default::notRead(),
        "name a remote control presents with its proof: says which program is talking, is no secret"},
    {Setting::PairingCode, System, "PairingCode", Type::Text,
        Default::fromMachine("six random digits, made and stored when missing"), Default::asBoard(),
        "six digits a remote control must prove it knows before it is obeyed; shown and changed in the settings "
        "dialog, never sent over the network"},
    {Setting::DeviceKeys, System, "DeviceKeys", Type::Text, Default::of(""), Default::notRead(),
        "the remote controls and phones that paired with the code, each an id and its own key (`id:key` in hex, "
        "space between); they log in with their key from then on. Changing the pairing code in the dialog empties "
        "it"},
    {Setting::Scoring, System, "Scoring", Type::Text, Default::of("3x21"), Default::asBoard(),
        "counting scheme: `3x21`, `3x15`, `2x21+11`, `1x21` or `5x11` (see below); an unknown name "
        "plays `3x21`; a change takes effect at the next reset all"},
    {Setting::SaveEveryCommand, System, "SaveEveryPoint", Type::Boolean, Default::of(0), Default::notRead(),
        "1: every command that changes the match saves it at once, so a restart or crash resumes the "
        "points and serve in play; 0: only next game and reset all save, a restart resumes at 0–0"},
    {Setting::ServerAtStart, System, "ServerAtStart", Type::Boolean, Default::of(0), Default::notRead(),
        "1: the remote server starts with the board, so remote controls reconnect after a restart "
        "without anyone at the board"},
    {Setting::FillScreen, System, "FillScreen", Type::Boolean, Default::of(0), Default::notRead(),
        "1: the board is drawn as large as its screen allows, centred, the margins in its background; "
        "0: the 1024 or 1366 × 768 board at the screen's top-left"},
    {Setting::BoardScreen, System, "BoardScreen", Type::Text, Default::of("primary"), Default::notRead(),
        "the screen the board stands on: `primary`, `other` (the first screen that is not the primary), "
        "a number from 1 in the desktop's list of screens, or a screen's name; an unknown one means `primary`"},
    {Setting::WebPort, System, "WebPort", Type::Integer, Default::of(0), Default::notRead(),
        "TCP port of the board's web pages (phone remote, live board, streaming overlay), started and "
        "stopped with the remote server on the same address; 0 or anything outside 1 … 65535: no web server"},
    {Setting::BreakBand, System, "BreakBand", Type::Boolean, Default::of(0), Default::notRead(),
        "1: a break's countdown stands in a band in the title row, so the points, games won and names stay "
        "in sight; 0: the countdown covers the board below the team row, as designed"},
    {Setting::TitleFont, Font, "Title", Type::Font, Default::of(12), Default::asBoard(), "font of the title"},
    {Setting::TeamFont, Font, "Term1", Type::Font, Default::of(FontKeys::defaultSize), Default::asBoard(),
        "font of both team names"},
    {Setting::PlayerFont, Font, "Person1", Type::Font, Default::of(FontKeys::defaultSize), Default::asBoard(),
        "font of both player names, top or middle row"},
    {Setting::BannerFont, Font, "pnl_end", Type::Font, Default::of(FontKeys::defaultSize), Default::asBoard(),
        "font of the match-over banner"},
};

constexpr bool rowsFollowTheirIds()
{
    int index = 0;
    for (const SettingKey& row : rows) {
        if (int(row.id) != index++)
            return false;
    }
    return true;
}
static_assert(rowsFollowTheirIds(), "the rows must be in the order of enum Setting");

constexpr bool dialogShowsTheBoardsDefaults()
{
    for (const SettingKey& row : rows) {
        const bool boardReads = row.board.kind != SettingDefault::Kind::NotRead;
        const bool dialogReads = row.dialog.kind != SettingDefault::Kind::NotRead;
        if (boardReads && dialogReads && row.dialog.kind != SettingDefault::Kind::AsBoard)
            return false;
        if (!boardReads && row.dialog.kind == SettingDefault::Kind::AsBoard)
            return false;
    }
    return true;
}
static_assert(dialogShowsTheBoardsDefaults(), "the dialog must assume the board's default for a key the board reads");
} // namespace SettingKeyTable

// Every key, in the order of enum Setting.
inline constexpr const auto& settingKeys = SettingKeyTable::rows;

constexpr const SettingKey& settingKey(Setting id)
{
    return settingKeys[int(id)];
}

// The default the reader assumes for a missing key; for the dialog, the
// board's wherever the board reads the key too.
const SettingDefault& readerDefault(Setting id, SettingsReader reader);

// "Score_Game" + slot + 'A' or 'B'.
QByteArray gameScoreKey(int slot, char side);

// Reads and writes through the table, each read with the reader's default.
QByteArray readTextSetting(const SettingsFile& file, Setting id, SettingsReader reader);
int readIntegerSetting(const SettingsFile& file, Setting id, SettingsReader reader);
bool readBoolSetting(const SettingsFile& file, Setting id, SettingsReader reader);
// For a key whose default the caller finds out at run time.
QByteArray readTextSetting(const SettingsFile& file, Setting id, const QByteArray& fallback);

// Each throws SettingsWriteError when the file refuses the write.
void writeTextSetting(SettingsFile& file, Setting id, const QByteArray& value);
void writeIntegerSetting(SettingsFile& file, Setting id, int value);
void writeBoolSetting(SettingsFile& file, Setting id, bool value);
