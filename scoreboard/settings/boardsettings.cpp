#include "scoreboard/settings/boardsettings.h"

#include "scoreboard/settings/settingsfile.h"

namespace {

constexpr qint32 Black = 0;
constexpr qint32 Red = 0x0000FF;
constexpr qint32 Lime = 0x00FF00;
constexpr qint32 Green = 0x008000;
constexpr qint32 Yellow = 0x00FFFF;
constexpr qint32 White = 0xFFFFFF;
constexpr qint32 HotLight = qint32(0xFF00001A);

const QByteArray Sys = "SYS";
const QByteArray FontSection = "Font";

} // namespace

BoardSettings ScoreboardDefaults()
{
    BoardSettings s;
    s.title = "标  题";
    s.term1 = "参赛队1";
    s.term2 = "参赛队2";
    s.name1 = "姓名1";
    s.name2 = "姓名2";
    s.imageW = 228;
    s.showMode = 0;
    s.firstServeA = true;
    s.color = Black;
    s.colorGame = Yellow;
    s.colorScore = Lime;
    s.colorWin = Green;
    s.colorFqq = 4;
    s.colorGameNo = White;
    s.colorGameScore = White;
    s.colorGameColorB = Black;
    s.colorGameBackB = White;
    s.colorSeparator1 = HotLight;
    s.colorPause = Red;
    s.colorT = Yellow;
    s.titleFont.size = 12;
    return s;
}

BoardSettings LoadBoardSettings(const SettingsFile& f)
{
    const BoardSettings d = ScoreboardDefaults();
    BoardSettings s;
    s.title = f.readString(Sys, "Title", d.title);
    s.logo1 = f.readString(Sys, "logo1", d.logo1);
    s.logo2 = f.readString(Sys, "logo2", d.logo2);
    s.imageW = f.readInteger(Sys, "image_W", d.imageW);
    s.showMode = f.readInteger(Sys, "ShowMode", d.showMode);
    s.name1 = f.readString(Sys, "name1", d.name1);
    s.name2 = f.readString(Sys, "name2", d.name2);
    s.term1 = f.readString(Sys, "Term1", d.term1);
    s.term2 = f.readString(Sys, "Term2", d.term2);
    s.matchName = f.readString(Sys, "MatchName", d.matchName);
    s.color = f.readInteger(Sys, "COLOR", d.color);
    s.colorWin = f.readInteger(Sys, "COLOR_Win", d.colorWin);
    s.colorScore = f.readInteger(Sys, "COLOR_score", d.colorScore);
    s.colorGame = f.readInteger(Sys, "COLOR_Game", d.colorGame);
    s.colorFqq = f.readInteger(Sys, "COLOR_FQQ", d.colorFqq);
    s.colorPause = f.readInteger(Sys, "COLOR_Pause", d.colorPause);
    s.colorT = f.readInteger(Sys, "COLOR_T", d.colorT);
    s.colorGameColorB = f.readInteger(Sys, "COLOR_GameColor_B", d.colorGameColorB);
    s.colorGameBackB = f.readInteger(Sys, "COLOR_GameBack_B", d.colorGameBackB);
    s.colorSeparator1 = f.readInteger(Sys, "COLOR_Separator1", d.colorSeparator1);
    s.colorGameNo = f.readInteger(Sys, "COLOR_GameNo", d.colorGameNo);
    s.colorGameScore = f.readInteger(Sys, "COLOR_GameScore", d.colorGameScore);
    s.titleFont = LoadFontSpec(f, FontSection, "Title", 12);
    s.term1Font = LoadFontSpec(f, FontSection, "Term1");
    s.person1Font = LoadFontSpec(f, FontSection, "Person1");
    s.pnlEndFont = LoadFontSpec(f, FontSection, "pnl_end");
    s.firstServeA = f.readBool(Sys, "FQQat1", d.firstServeA);
    return s;
}
