/*
 * A single constexpr table ties each board command to its QAction name, caption, shortcuts,
 * context-menu entry, submenu and optional remote id. rowOf and commandForRemote search it
 * linearly and can run at compile time. The static_asserts fail the build when any command value
 * falls outside 0 to 27 or appears twice. They also fail it when a remote id in the checked range
 * maps to no command or to more than one.
 */
#pragma once

#include <array>
#include <optional>

#include "protocol/messageids.h"
#include "scoreboard/match/boardcommandid.h"

// How each command is reached: its action, caption, shortcuts, menu entry and
// remote id.
struct BoardCommandRow {
    // The key of the row; each value must be in 0 to size − 1 and appear only once, which the
    // checks below enforce.
    BoardCommand command;
    const char* actionName; // objectName of its QAction
    const char* caption;
    // An empty string for the ending commands, which have no shortcut; the secondary field uses
    // nullptr for none instead.
    const char* primaryShortcut;
    const char* secondaryShortcut; // nullptr: none
    const char* menuEntryName; // objectName of its context-menu entry; nullptr: not in the menu
    // nullopt means no remote message runs this command. Each id from PointA through
    // SwapReceivingPlayers, apart from Note, must appear on exactly one row.
    std::optional<RemoteCommandId> remoteId;
    // The submenu its entry sits in (its caption); nullptr: the menu itself.
    const char* submenu = nullptr;
};

// In the order of the context menu; commands without a menu entry last.
// The context menu's submenus: caption and objectName of the entry that opens each.
inline constexpr const char* RecordMenu = "判罚与记录";
// Rows name their submenu with these same constants, and BoardSubmenus pairs each with its entry's
// objectName.
inline constexpr const char* EndingMenu = "结束比赛";
inline constexpr const char* DoublesMenu = "双打站位";
struct BoardSubmenu {
    const char* caption;
    const char* entryName;
};
// One entry per submenu caption that rows refer to.
inline constexpr std::array<BoardSubmenu, 3> BoardSubmenus{
    {{RecordMenu, "N_record"}, {EndingMenu, "N_ending"}, {DoublesMenu, "N_doubles"}}};

// The 28 must equal the number of rows; with more initializers than that, the build fails
// outright.
inline constexpr std::array<BoardCommandRow, 28> BoardCommands{{
    {BoardCommand::PointA, "Act_A_inc", "A+1分", "Ctrl+A", "ctrl+1", "A11", RemoteCommandId::PointA},
    {BoardCommand::PointB, "Act_B_inc", "B+1分", "Ctrl+B", "ctrl+2", "B11", RemoteCommandId::PointB},
    {BoardCommand::UndoPointA, "Act_A_dec", "A-1分", "Ctrl+Shift+A", "ctrl+shift+1", "A12",
        RemoteCommandId::UndoPointA},
    {BoardCommand::UndoPointB, "Act_B_dec", "B-1分", "Ctrl+Shift+B", "ctrl+shift+2", "B12",
        RemoteCommandId::UndoPointB},
    {BoardCommand::SwitchServe, "Action_fqq", "交换发球权", "Ctrl+F", nullptr, "N_fa", RemoteCommandId::SwapServe},
    {BoardCommand::Pause1, "Action_pause1", "暂停1", "Ctrl+Alt+Z", nullptr, "n_pause1", RemoteCommandId::PauseA},
    {BoardCommand::Pause2, "Action_pause2", "暂停2", "Ctrl+Alt+T", nullptr, "n_pause2", RemoteCommandId::PauseB},
    {BoardCommand::NextGame, "Action_NextJu", "下一局", "Ctrl+J", nullptr, "N_NextJu", RemoteCommandId::NextGame},
    {BoardCommand::ChangeEnds, "Action_ChangeEnds", "交换场地", "Ctrl+E", nullptr, "N_ChangeEnds", std::nullopt},
    {BoardCommand::Undo, "Action_Undo", "撤销", "Ctrl+Z", nullptr, "N_Undo", RemoteCommandId::Undo},
    {BoardCommand::YellowCardA, "Action_YellowA", "A 警告（黄牌）", "Ctrl+Alt+1", nullptr, "N_YellowA",
        RemoteCommandId::YellowCardA, RecordMenu},
    {BoardCommand::YellowCardB, "Action_YellowB", "B 警告（黄牌）", "Ctrl+Alt+2", nullptr, "N_YellowB",
        RemoteCommandId::YellowCardB, RecordMenu},
    {BoardCommand::RedCardA, "Action_RedA", "A 违例（红牌）", "Ctrl+Alt+3", nullptr, "N_RedA", RemoteCommandId::RedCardA,
        RecordMenu},
    {BoardCommand::RedCardB, "Action_RedB", "B 违例（红牌）", "Ctrl+Alt+4", nullptr, "N_RedB", RemoteCommandId::RedCardB,
        RecordMenu},
    {BoardCommand::Suspend, "Action_Suspend", "比赛中断（伤停）", "Ctrl+Alt+S", nullptr, "N_Suspend",
        RemoteCommandId::Suspend, RecordMenu},
    {BoardCommand::Resume, "Action_Resume", "恢复比赛", "Ctrl+Alt+R", nullptr, "N_Resume", RemoteCommandId::Resume,
        RecordMenu},
    {BoardCommand::NewShuttle, "Action_Shuttle", "换球", "Ctrl+Alt+Q", nullptr, "N_Shuttle", RemoteCommandId::NewShuttle,
        RecordMenu},
    {BoardCommand::SwapServingPlayers, "Action_SwapServers", "发球方交换站位", "Ctrl+Alt+F", nullptr, "N_SwapServers",
        RemoteCommandId::SwapServingPlayers, DoublesMenu},
    {BoardCommand::SwapReceivingPlayers, "Action_SwapReceivers", "接发球方交换站位", "Ctrl+Alt+G", nullptr,
        "N_SwapReceivers", RemoteCommandId::SwapReceivingPlayers, DoublesMenu},
    {BoardCommand::RetiredA, "Action_RetiredA", "A 退赛", "", nullptr, "N_RetiredA", RemoteCommandId::RetiredA,
        EndingMenu},
    {BoardCommand::RetiredB, "Action_RetiredB", "B 退赛", "", nullptr, "N_RetiredB", RemoteCommandId::RetiredB,
        EndingMenu},
    {BoardCommand::WalkoverA, "Action_WalkoverA", "A 弃权（未到场）", "", nullptr, "N_WalkoverA",
        RemoteCommandId::WalkoverA, EndingMenu},
    {BoardCommand::WalkoverB, "Action_WalkoverB", "B 弃权（未到场）", "", nullptr, "N_WalkoverB",
        RemoteCommandId::WalkoverB, EndingMenu},
    {BoardCommand::DisqualifiedA, "Action_DisqualifiedA", "A 取消比赛资格（黑牌）", "", nullptr, "N_DisqualifiedA",
        RemoteCommandId::DisqualifiedA, EndingMenu},
    {BoardCommand::DisqualifiedB, "Action_DisqualifiedB", "B 取消比赛资格（黑牌）", "", nullptr, "N_DisqualifiedB",
        RemoteCommandId::DisqualifiedB, EndingMenu},
    {BoardCommand::RemoteServer, "Action_net", "网络", "Ctrl+N", nullptr, "N_net", std::nullopt},
    // Either break command ends whichever break runs; the remote's one button
    // for it runs this one.
    {BoardCommand::EndInterval, "Action_rest", "局间休息", "Ctrl+Shift+X", nullptr, nullptr, RemoteCommandId::EndBreak},
    {BoardCommand::EndTechnicalTimeout, "Action_TechPause", "羽毛球技术暂停", "Ctrl+Shift+Z", nullptr, nullptr,
        std::nullopt},
}};

// Returns a reference into the constexpr table, so the row lives for the whole program.
constexpr const BoardCommandRow& rowOf(BoardCommand command)
{
    for (const BoardCommandRow& row : BoardCommands) {
        if (row.command == command)
            return row;
    }
    return BoardCommands[0]; // unreachable: every command has a row (checked below)
}

// The command a remote message runs, or none for an id the board does not obey.
constexpr std::optional<BoardCommand> commandForRemote(RemoteCommandId id)
{
    // Rows with no remote id never match. The first matching row wins, and the checks below allow
    // only one in the checked range.
    for (const BoardCommandRow& row : BoardCommands) {
        if (row.remoteId == id)
            return row.command;
    }
    return std::nullopt;
}

namespace boardcommand_checks {

constexpr bool everyCommandHasItsRow()
{
    for (int i = 0; i < int(BoardCommands.size()); ++i) {
        // Together with the distinctness check below, 28 values that are all in 0 to 27 mean each
        // value appears exactly once.
        if (int(BoardCommands[i].command) < 0 || int(BoardCommands[i].command) >= int(BoardCommands.size()))
            return false;
        // A pairwise comparison over the rows; its cost falls only at compile time.
        for (int j = i + 1; j < int(BoardCommands.size()); ++j) {
            if (BoardCommands[i].command == BoardCommands[j].command)
                return false;
        }
    }
    return true;
}

constexpr bool everyRemoteCommandRunsOneCommand()
{
    // Walks the wire values from PointA's to SwapReceivingPlayers's one by one, so only ids in
    // that span are checked.
    for (qint32 wire = wireId(RemoteCommandId::PointA); wire <= wireId(RemoteCommandId::SwapReceivingPlayers); ++wire) {
        // The note carries text and has its own way in.
        if (wire == wireId(RemoteCommandId::Note))
            continue;
        int rows = 0;
        for (const BoardCommandRow& row : BoardCommands)
            rows += row.remoteId == static_cast<RemoteCommandId>(wire) ? 1 : 0;
        // No row, or more than one, for a wire value fails the check.
        if (rows != 1)
            return false;
    }
    return true;
}

static_assert(everyCommandHasItsRow(), "each board command needs exactly one row");
static_assert(everyRemoteCommandRunsOneCommand(), "each remote command id must run exactly one board command");

} // namespace boardcommand_checks
