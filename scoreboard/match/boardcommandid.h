#pragma once

// The board's operator commands. A shortcut, a menu entry and a remote
// message all run the same command through MatchController::run, so a
// command's guards (a pause before the first reset all, a point during a
// break) hold whatever the source. The ways to reach each one are the table
// in scoreboard/shell/boardcommand.h.
enum class BoardCommand {
    PointA,
    PointB,
    UndoPointA,
    UndoPointB,
    SwitchServe,
    Pause1,
    Pause2,
    NextGame,
    RemoteServer,
    EndInterval,
    EndTechnicalTimeout,
    // Shows the other side on the left, as the players change ends.
    ChangeEnds,
    // Takes back the last event of the match, whatever it was.
    Undo,
    YellowCardA,
    YellowCardB,
    RedCardA,
    RedCardB,
    // Play stops (injury, a wet court …) and a clock counts up until it resumes.
    Suspend,
    Resume,
    NewShuttle,
    // Endings name the side that gives up, does not turn up or is disqualified.
    RetiredA,
    RetiredB,
    WalkoverA,
    WalkoverB,
    DisqualifiedA,
    DisqualifiedB,
    // Doubles: the serving (receiving) side's two players change service
    // courts, to set who serves (receives) first or to right a court error.
    SwapServingPlayers,
    SwapReceivingPlayers,
};
