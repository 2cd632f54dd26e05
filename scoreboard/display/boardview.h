#pragma once

#include <QColor>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "scoreboard/match/matchcontroller.h"
#include "scoreboard/match/matchstate.h"
#include "scoreboard/settings/boardsettings.h"
#include "scoreboard/timing/breaks.h"

class BoardLabel;
class CardChips;
class CountdownLabel;
class GradientSeparator;
class QLabel;
class RaisedFrame;
class ReceiveMark;
class RoundedPanel;
class ServeLight;
class ServiceCourts;

// The lines meant for the operator alone, each with a place of its own in
// the operator strip at the board's bottom edge.
enum class OperatorCue {
    NextGame, // the game is over: Ctrl+J goes on
    ChangeEnds, // the players are due to change ends
    PendingScheme, // a changed counting scheme waits for the next reset all
};

// The scoreboard as players and spectators see it: every element at its
// place in the design, named (objectName) as the design names it. The window
// hands it the match as one snapshot; nothing outside this class moves,
// shows or colours an element.
class BoardView : public QWidget {
    Q_OBJECT
public:
    static constexpr int NarrowWidth = 1024;
    static constexpr int WideWidth = 1366;
    static constexpr int Height = 768;

    using MessageSink = std::function<void(const QString&)>;
    // Takes the operator's lines instead of the board's own strip.
    using OperatorCueSink = std::function<void(OperatorCue cue, bool shown, const QString& text)>;

    explicit BoardView(QWidget* parent = nullptr);

    // Stretches the design sideways for a window of the given width.
    void useWideLayout(int width);

    // Draws the whole board at scale times its design: every place and size
    // multiplied, fonts drawn at the multiplied size.
    void setScale(double scale);
    double scale() const;
    // The largest scale at which the whole board of a layout width fits a
    // screen of the given size.
    static double scaleToFit(const QSize& screen, int layoutWidth);
    // The board's size on the screen for a layout width at a scale.
    static QSize drawnSize(int layoutWidth, double scale);

    // Puts texts, logos, colours and fonts on the board, then sizes and centres
    // the bottom row. A logo that fails to load is reported through
    // showMessage and the rest is still applied. A second run with the same
    // settings moves nothing.
    void applySettings(
        const BoardSettings& settings, const QString& programFolder, int matchFormat, const MessageSink& showMessage);
    QColor backgroundColor() const;
    // The background of the winning cell of a finished game.
    QColor winnerColor() const { return m_winnerColor; }

    // The whole match as the snapshot has it: the ends, points, games won,
    // the grid, the serve light, the finished game's winner, the banner, the
    // break and the operator's lines. Only what changed since the last
    // snapshot is started anew (a break's countdown, the banner).
    void show(const MatchSnapshot& match);
    using QWidget::show;

    // The keys the operator's lines name, as the command table names them:
    // the whole line offering the change of ends, and the next game's key.
    void setOperatorKeys(const QString& changeEndsLine, const QString& nextGameKey);
    // For a board on another screen than the operator's: its lines go there.
    void sendOperatorCuesTo(const OperatorCueSink& sink);

    // Points, games won and the cells of finished games, without the rest of
    // a snapshot: for measuring and checking the drawing alone.
    void showMatch(const MatchState& state);
    void showPoints(Side side, int points);
    Side leftSide() const { return m_leftSide; }
    // A fresh match: no finished games, no marks, no banner.
    void clearMatch();

    // The countdown with the break's letter: in a band over the title row,
    // or (without the band) as the design has it, covering the score area.
    void setBreakBand(bool band);
    bool hasBreakBand() const { return m_breakBand; }

private:
    void showServe(Side server);
    // Doubles: both players of a side on two lines in its name box, the
    // serve light beside the server's line, a ring beside the receiver's and
    // each side's service court lit in a sketch beside its points. Singles
    // shows none of it.
    void buildDoubles();
    void showDoubles(const MatchSnapshot& match);
    void hideDoubles(const MatchSnapshot& match);
    QRect pairLinePlace(int half, int line) const;
    QRect pairMarkPlace(int half, int line) const;
    // Shows `left` on the left: names, teams, logos, points, games won, the
    // serve light and the grid's rows move to the other half together.
    void showLeftSide(Side left, const MatchState& state);
    void showGameNumbers(int matchFormat);
    // The banner over the board, its caption followed by a line naming the
    // winner, or how the match ended (none when `line` is empty).
    void showMatchOver(const QString& line);
    static QString endingLine(Ending ending, const QString& loser, const QString& winner);
    // A suspension on the countdown's panel, counting up.
    void showSuspension(int seconds);
    void showBanner(const MatchSnapshot& match);
    // The winner of the game just finished, marked on its points for the
    // whole hall until the next game starts.
    void markGameWinner(Side winner);
    void clearGameWinner();
    void showBreakOf(const MatchSnapshot& match);
    void showBreak(BreakKind kind, int seconds);
    void showBreakSecondsLeft(int secondsLeft);
    void hideBreak();
    void showOperatorCues(const MatchSnapshot& match);
    void setOperatorCue(OperatorCue cue, bool shown, const QString& text);
    // A line for the operator in the strip at the board's bottom edge, beside
    // the game grid and clear of every score; left until hidden.
    void showOperatorCue(OperatorCue cue, const QString& text);
    void hideOperatorCue(OperatorCue cue);

    void placeSelf();
    void buildTopAndMiddle();
    void buildCountdown();
    void placeCountdown();
    void placeOperatorStrip();
    BoardLabel* operatorLabel(OperatorCue cue) const;
    void buildOverlays();
    void buildBottom();
    void applyLogos(const BoardSettings& settings, const QString& programFolder, const MessageSink& showMessage);
    void applyShowMode(const BoardSettings& settings);
    void applyColours(const BoardSettings& settings);
    void applyFonts(const BoardSettings& settings);
    void sizeAndCentreBottomRow(const BoardSettings& settings, int matchFormat);
    void sizeNameBoxes(const BoardSettings& settings, int matchFormat);
    int nameBoxRoom(int matchFormat) const;
    void centreBottomGroup(const BoardSettings& settings, int matchFormat);
    void clearGameCells();
    BoardLabel* pointsOf(Side side) const;
    QLabel* largeLogoOf(Side side) const;
    QLabel* smallLogoOf(Side side) const;
    ServeLight* serveLightOf(Side side) const;
    void prepareDigits();

    RaisedFrame* m_mainFrame = nullptr;
    RaisedFrame* m_teamFrame = nullptr;
    RaisedFrame* m_playerFrame = nullptr;
    RaisedFrame* m_bottomFrame = nullptr;
    RaisedFrame* m_centreLine = nullptr;

    BoardLabel* m_title = nullptr;
    BoardLabel* m_teamA = nullptr;
    BoardLabel* m_teamB = nullptr;
    BoardLabel* m_playerA = nullptr;
    BoardLabel* m_playerB = nullptr;
    // The cards of the sides shown left and right, on their names.
    CardChips* m_cardsLeft = nullptr;
    CardChips* m_cardsRight = nullptr;
    bool m_suspensionShown = false;
    QLabel* m_logoA = nullptr;
    QLabel* m_logoB = nullptr;
    BoardLabel* m_gamesWonA = nullptr;
    BoardLabel* m_gamesWonB = nullptr;
    BoardLabel* m_pointsA = nullptr;
    BoardLabel* m_pointsB = nullptr;
    ServeLight* m_serveLightA = nullptr;
    ServeLight* m_serveLightB = nullptr;
    BoardLabel* m_timeoutMarkA = nullptr;
    // Doubles, indexed by the board's half (0 left, 1 right) and, for the
    // names, by the player's index in the side.
    std::array<std::array<BoardLabel*, 2>, 2> m_pairNames{};
    std::array<ServeLight*, 2> m_pairLights{};
    std::array<ReceiveMark*, 2> m_receiveMarks{};
    std::array<ServiceCourts*, 2> m_courts{};
    // The name boxes stand empty for the pair's lines while this is set.
    bool m_doublesShown = false;
    BoardLabel* m_timeoutMarkB = nullptr;

    QWidget* m_countdownPanel = nullptr;
    CountdownLabel* m_countdown = nullptr;
    BoardLabel* m_breakLetter = nullptr;
    BoardLabel* m_matchOverBanner = nullptr;
    BoardLabel* m_matchWinner = nullptr;
    BoardLabel* m_changeEndsCue = nullptr;
    BoardLabel* m_notice = nullptr;
    BoardLabel* m_nextGameCue = nullptr;

    QWidget* m_bottomPanel = nullptr;
    BoardLabel* m_matchName = nullptr;
    GradientSeparator* m_separator = nullptr;
    QLabel* m_smallLogoA = nullptr;
    QLabel* m_smallLogoB = nullptr;
    BoardLabel* m_bottomNameA = nullptr;
    BoardLabel* m_bottomNameB = nullptr;
    BoardLabel* m_nameMeasure = nullptr;
    QWidget* m_gameGrid = nullptr;
    RoundedPanel* m_gridGamesWonA = nullptr;
    RoundedPanel* m_gridGamesWonB = nullptr;
    // Indexed by game number; slot 0 stays empty.
    std::array<BoardLabel*, MatchState::SlotCount + 1> m_gameHeaders{};
    std::array<BoardLabel*, MatchState::SlotCount + 1> m_gameCellsA{};
    std::array<BoardLabel*, MatchState::SlotCount + 1> m_gameCellsB{};

    // Background of the winning cell of a finished game.
    QColor m_winnerColor;
    // The elements named ...1/A are on the left and show this side.
    Side m_leftSide = Side::A;
    // The layout's width in design pixels, whatever the scale.
    int m_layoutWidth = NarrowWidth;
    bool m_breakBand = false;
    // The snapshot last shown, so a change is drawn as a change (a break
    // starting, the banner coming up) and not from scratch.
    std::optional<MatchSnapshot> m_shown;
    QString m_changeEndsLine;
    QString m_nextGameKey;
    // Empty while the lines go to the board's own strip.
    OperatorCueSink m_operatorCueSink;
};
