/*
 * Runs the remote control's single window: a connect panel takes the scoreboard's address and,
 * when needed, a six-digit pairing code, and a control panel beneath it holds the scoring and
 * umpire buttons. Every command button carries a wire id that sendCommand passes to BoardLink,
 * while the link's signals drive the other way: pairing hides the connect panel, a refusal asks
 * again for the code, and each BoardState repaints the labels and enables or disables buttons from
 * the board's own flags. RemoteSettings keeps the address, code and device credentials between
 * runs. The constructor's order matters: the control panel is built first so the connect panel
 * covers it, and the watchdog exists before connectLink wires the link's connected signal to stop
 * it.
 */
#include "remote/remotewindow.h"

#include "remote/buttonpictures.h"
#include "remote/remoteplatform.h"
#include "ui/fonts.h"
#include "ui/gradientseparator.h"
#include "ui/textfit.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

const QString Caption = QStringLiteral("Shuttlemark远控端");
const QString ConnectedSuffix = QStringLiteral("  已连接!");
const QString DisconnectedSuffix = QStringLiteral("  未连接!");
const QString NoConnectionWarning = QStringLiteral("无法连接!请检查服务器是否启动，服务器IP是否正确，网络是否畅通!");
const QString AskCode = QStringLiteral("请输入记分牌的配对码（六位数字，在记分牌的设置窗口中）：");
const QString CodeRefused = QStringLiteral("配对码不正确，记分牌拒绝了连接。请重新输入配对码：");
const QString CodeMalformed = QStringLiteral("配对码是六位数字。请重新输入配对码：");
const QString TooManyTries = QStringLiteral("配对码错误次数过多，记分牌暂时不接受配对码。请稍后再连接。");
const QString DeviceForgotten = QStringLiteral("记分牌已不认识本机（配对码可能已更改）。请重新输入配对码：");
const QString WrongAppName = QStringLiteral("记分牌不接受本遥控器的程序名（记分牌设置 RemoteAppName）。");
// Each command button carries the id it sends under this property name.
const char* const CommandIdProperty = "Tag";

// One second after the operator's connect attempt, checkConnection warns unless BoardLink's
// connected signal has stopped the timer first.
constexpr int WatchdogMs = 1000;
constexpr int BigPictureSide = 24;
constexpr int NamePx = 32;
constexpr int MinNamePx = 12;
// x positions for whichever side group showSides puts on the left and on the right; only x
// changes, each group keeps its own y.
constexpr int SideGroupsLeft = 0;
// Both side notices put the right-hand group here, not at its design place 302.
constexpr int SideGroupsRight = 292;

constexpr int PointsPx = 96;
constexpr int MinPointsPx = 24;
// Places inside a side group's own coordinates: A's points fill x 0..100, left of its big button
// at 100..260, and B's fill 196..296, right of its button at 35..195, so each score sits on the
// outer edge.
const QRect PointsPlaceA(0, 72, 100, 130);
const QRect ServePlaceA(0, 205, 100, 27);
const QRect PointsPlaceB(196, 72, 100, 130);
const QRect ServePlaceB(196, 205, 100, 27);

// The umpire's commands sit in a band of their own below the original form.
constexpr int UmpireBandTop = 376;
// Height in singles; showPairs adds DoublesRowHeight, giving 514 in doubles.
constexpr int WindowHeight = 471;
// Doubles adds a row under the endings: the pairs' swaps and who serves.
constexpr int DoublesRowHeight = 43;
const QRect CardsPlace(0, 30, 100, 30);

// One umpire button's object name, UTF-8 caption and command; the tables below are laid out left
// to right in the order they are listed.
struct UmpireButton {
    const char* name;
    const char* caption;
    RemoteCommandId command;
};

// Placed in columns 1 to 4 of the first umpire row, after Undo in column 0.
constexpr UmpireButton CardButtons[] = {
    {"btn_yellowA", "A 黄牌", RemoteCommandId::YellowCardA},
    {"btn_redA", "A 红牌", RemoteCommandId::RedCardA},
    {"btn_yellowB", "B 黄牌", RemoteCommandId::YellowCardB},
    {"btn_redB", "B 红牌", RemoteCommandId::RedCardB},
};

// The second umpire row, six columns 94 wide; each asks before it sends, through sendEnding.
constexpr UmpireButton EndingButtons[] = {
    {"btn_retiredA", "A 退赛", RemoteCommandId::RetiredA},
    {"btn_walkoverA", "A 弃权", RemoteCommandId::WalkoverA},
    {"btn_disqualifiedA", "A 取消资格", RemoteCommandId::DisqualifiedA},
    {"btn_retiredB", "B 退赛", RemoteCommandId::RetiredB},
    {"btn_walkoverB", "B 弃权", RemoteCommandId::WalkoverB},
    {"btn_disqualifiedB", "B 取消资格", RemoteCommandId::DisqualifiedB},
};

const QColor ButtonBlue(0x00, 0x00, 0xff);
const QColor ButtonRed(0xff, 0x00, 0x00);

// The panel takes the window's size at creation only, so showPairs resizes both panels itself when
// the window grows for doubles.
QWidget* fullPanel(QWidget* window, const char* name)
{
    auto* panel = new QWidget(window);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(window->rect());
    // Filled, so that the panel on top hides the one below.
    panel->setAutoFillBackground(true);
    return panel;
}

QWidget* sideGroup(QWidget* parent, const char* name, const QRect& place)
{
    auto* group = new QWidget(parent);
    group->setObjectName(QString::fromLatin1(name));
    group->setGeometry(place);
    return group;
}

// adjustSize here sizes the label for empty text; callers that set text afterwards call adjustSize
// again.
QLabel* autoSizeLabel(QWidget* parent, const char* name, const QPoint& at, const QFont& font)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Player names come from a settings file; never let one be read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->move(at);
    label->adjustSize();
    return label;
}

// Disabled buttons keep the style's grey caption, so a button that cannot
// act now looks it.
void setCaptionColour(QPushButton* button, const QColor& colour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Active, QPalette::ButtonText, colour);
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, colour);
    button->setPalette(palette);
}

// The id is stored as the int from wireId and read back by sendCommand with toInt. No auto-default
// and no focus, so Enter or Space never fires a command, and a click leaves focus where it was.
QPushButton* commandButton(
    QWidget* parent, const char* name, const QRect& place, const QString& caption, RemoteCommandId command)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    button->setProperty(CommandIdProperty, wireId(command));
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Fixed-size, centred plain-text label; showCards later switches its own labels to rich text.
QLabel* displayLabel(QWidget* parent, const char* name, const QRect& place, const QFont& font)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(place);
    label->setFont(font);
    return label;
}

// A style sheet, as the window's own palette would otherwise win.
void setTextColour(QWidget* widget, const QColor& colour)
{
    widget->setStyleSheet(QStringLiteral("color: %1").arg(colour.name()));
}

// Minutes are unpadded and seconds padded to two digits: 75 seconds left gives "1:15", 5 gives
// "0:05".
QString breakText(const BoardState& s)
{
    const QString clock
        = QStringLiteral("%1:%2").arg(s.breakSecondsLeft / 60).arg(s.breakSecondsLeft % 60, 2, 10, QLatin1Char('0'));
    switch (s.breakKind) {
    case BoardState::Break::None: return {};
    case BoardState::Break::Interval: return QStringLiteral("局间休息 ") + clock;
    case BoardState::Break::TechnicalTimeout: return QStringLiteral("技术暂停 ") + clock;
    }
    return {};
}

// Both fields padded: 75 gives "01:15", 3600 gives "60:00"; minutes are not capped at 59.
QString clockText(int seconds)
{
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// An empty name falls back to the bare side letter, so endings still read sensibly before names
// arrive.
QString sideName(const BoardState& s, BoardState::Party side)
{
    const QByteArray name = side == BoardState::Party::A ? s.nameA : s.nameB;
    if (!name.isEmpty())
        return QString::fromLocal8Bit(name);
    return side == BoardState::Party::A ? QStringLiteral("A") : QStringLiteral("B");
}

// What a side's name label shows: in doubles both players, as the board
// lists them, so the operator sees the pair.
QByteArray sideLabelText(const BoardState& s, bool sideA)
{
    // Only a doubles side with exactly two players is shown as a pair joined by " / "; any other
    // count falls back to the side's single name.
    const QByteArrayList& players = sideA ? s.playersA : s.playersB;
    if (s.doubles && players.size() == 2)
        return players.join(" / ");
    return sideA ? s.nameA : s.nameB;
}

QString playerName(const BoardState& s, const BoardState::Player& who)
{
    // An index past the list, or an empty name, gives the side letter and the 1-based index: side
    // B, index 0 becomes "B1".
    const QByteArrayList& players = who.sideA ? s.playersA : s.playersB;
    const QByteArray name = who.index < players.size() ? players.at(who.index) : QByteArray();
    if (!name.isEmpty())
        return QString::fromLocal8Bit(name);
    return QStringLiteral("%1%2").arg(who.sideA ? QLatin1Char('A') : QLatin1Char('B')).arg(who.index + 1);
}

// Who of the pairs serves, from which court, and who receives.
QString pairsText(const BoardState& s)
{
    // Empty in singles and after the match is over, so the pairs label goes blank instead of
    // showing a stale server.
    if (!s.doubles || s.matchOver)
        return {};
    return QStringLiteral("发球 %1（%2）  接发 %3")
        .arg(playerName(s, s.server), s.serveFromRight ? QStringLiteral("右区") : QStringLiteral("左区"),
            playerName(s, s.receiver));
}

QString endingText(const BoardState& s)
{
    switch (s.ending) {
    case BoardState::Ending::None: return {};
    case BoardState::Ending::Retired: return sideName(s, s.endedBy) + QStringLiteral(" 退赛");
    case BoardState::Ending::Walkover: return sideName(s, s.endedBy) + QStringLiteral(" 弃权");
    case BoardState::Ending::Disqualified: return sideName(s, s.endedBy) + QStringLiteral(" 被取消资格");
    }
    return {};
}

// Game and games won come first, e.g. game 2 at one game to nil reads "第2局   局数 1 : 0"; then the
// scheme, decoded as Latin-1, and at most one condition, checked in order: an ending, match over,
// suspension, break.
QString statusText(const BoardState& s)
{
    QString text = QStringLiteral("第%1局   局数 %2 : %3").arg(s.game).arg(s.gamesWonA).arg(s.gamesWonB);
    if (!s.scheme.isEmpty())
        text += QStringLiteral("   ") + QString::fromLatin1(s.scheme);
    if (s.ending != BoardState::Ending::None)
        text += QStringLiteral("   比赛结束：") + endingText(s);
    else if (s.matchOver)
        text += QStringLiteral("   比赛结束");
    else if (s.suspended)
        text += QStringLiteral("   伤停 ") + clockText(s.suspendedSeconds);
    else if (s.breakKind != BoardState::Break::None)
        text += QStringLiteral("   ") + breakText(s);
    return text;
}

// A zero-width line with the edge drawn, used as a groove between areas of the control panel.
GradientSeparator* groove(QWidget* parent, const char* name, Qt::Orientation orientation, const QRect& place)
{
    auto* separator = new GradientSeparator(orientation, parent);
    separator->setObjectName(QString::fromLatin1(name));
    separator->setLineWidth(0);
    separator->setEdgeShown(true);
    separator->setGeometry(place);
    return separator;
}

} // namespace

RemoteWindow::RemoteWindow(RemotePlatform& platform, quint16 port, QWidget* parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , m_platform(platform)
    , m_port(port)
    , m_settings(platform.settingsFilePath())
{
    setObjectName(QStringLiteral("frm_admin"));
    // Fixed, not resizable; showPairs is the only place that changes the height afterwards.
    setFixedSize(600, WindowHeight);
    move(318, 151);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFont(pixelFont(MsSansSerif, 11));

    buildControlPanel();
    buildConnectPanel();

    // Single-shot: each connect attempt starts it once, and it fires at most once per attempt.
    m_connectWatchdog = new QTimer(this);
    m_connectWatchdog->setObjectName(QStringLiteral("Timer1"));
    m_connectWatchdog->setInterval(WatchdogMs);
    m_connectWatchdog->setSingleShot(true);
    connect(m_connectWatchdog, &QTimer::timeout, this, &RemoteWindow::checkConnection);

    // connectLink must follow the timer it connects to; the address field is filled from settings
    // last, after the panels exist.
    connectLink();
    showStartPanel();
    m_addressEdit->setText(m_settings.address());
}

// m_link is a child and is destroyed after this body; dropping its connections first keeps a
// disconnected or state signal from reaching a window already part-way through destruction.
RemoteWindow::~RemoteWindow()
{
    // The connection closes as the window goes; that is no news for it.
    m_link->disconnect(this);
}

// The link knows what this machine remembered; the window stores what the
// link learns.
void RemoteWindow::connectLink()
{
    // The link starts with the remembered code, and with device credentials only when both id and
    // key are present.
    m_link = new BoardLink(this);
    m_link->setPairingCode(m_settings.pairingCode());
    if (m_settings.hasDevice())
        m_link->setDevice(m_settings.deviceId(), m_settings.deviceKey());
    connect(m_link, &BoardLink::connected, m_connectWatchdog, &QTimer::stop);
    connect(m_link, &BoardLink::paired, this, &RemoteWindow::onPaired);
    connect(m_link, &BoardLink::refused, this, &RemoteWindow::onRefused);
    connect(m_link, &BoardLink::disconnected, this, &RemoteWindow::onDisconnected);
    // Per RemoteSettings, remembering the device also forgets the pairing code; a failed write
    // still keeps the values for this run.
    connect(m_link, &BoardLink::deviceKeyReceived, this,
        [this](const QByteArray& id, const QByteArray& key) { m_settings.rememberDevice(id, key); });
    // A name sent on its own goes through the same fitting as the names inside a full state.
    connect(m_link, &BoardLink::nameChanged, this, [this](BoardLink::Side side, const QByteArray& name) {
        showName(side == BoardLink::Side::A ? m_nameALabel : m_nameBLabel, name);
    });
    connect(m_link, &BoardLink::sideChanged, this, &RemoteWindow::showSides);
    connect(m_link, &BoardLink::stateChanged, this, &RemoteWindow::showBoardState);
}

void RemoteWindow::buildConnectPanel()
{
    // Created after the control panel, so it is stacked above it; showStartPanel raises it as
    // well.
    m_connectPanel = fullPanel(this, "Panel2");
    m_connectPanel->setBackgroundRole(QPalette::Button);

    m_addressLabel = autoSizeLabel(m_connectPanel, "Label1", QPoint(98, 108), pixelFont(SongTi, 13));
    m_addressLabel->setText(QStringLiteral("请输入服务器端IP地址："));
    // Sized again now that the text is set; autoSizeLabel sized it for empty text.
    m_addressLabel->adjustSize();

    m_addressEdit = new QLineEdit(m_connectPanel);
    m_addressEdit->setObjectName(QStringLiteral("Server"));
    m_addressEdit->setGeometry(248, 104, 169, 24);
    m_addressEdit->setFont(pixelFont(MsSansSerif, 13));

    m_connectButton = new QPushButton(lightningPicture(), QStringLiteral("连  接"), m_connectPanel);
    m_connectButton->setObjectName(QStringLiteral("btnConnect"));
    m_connectButton->setGeometry(248, 160, 121, 49);
    m_connectButton->setFont(pixelFont(MsSansSerif, 13));
    m_connectButton->setAutoDefault(false);

    connect(m_connectButton, &QPushButton::clicked, this, &RemoteWindow::connectToBoard);
    // Enter in the address field does what the button does.
    connect(m_addressEdit, &QLineEdit::returnPressed, m_connectButton, &QPushButton::click);
}

void RemoteWindow::buildControlPanel()
{
    m_controlPanel = fullPanel(this, "Panel1");
    m_controlPanel->setBackgroundRole(QPalette::Button);

    // Side A's group is 285 wide at x 0 and side B's 296 wide at x 302; showSides may later swap
    // their x positions.
    m_sideAGroup = sideGroup(m_controlPanel, "p_l", QRect(0, 10, 285, 282));
    m_nameALabel = autoSizeLabel(m_sideAGroup, "lbl_1", QPoint(104, 21), pixelFont(SongTi, NamePx));
    m_pointAButton = commandButton(
        m_sideAGroup, "btn_A_inc", QRect(100, 72, 160, 160), QStringLiteral("加"), RemoteCommandId::PointA);
    m_pointAButton->setFont(pixelFont(KaiTi, 29, true));
    m_pointAButton->setIcon(plusPicture());
    setCaptionColour(m_pointAButton, ButtonBlue);
    m_undoPointAButton = commandButton(
        m_sideAGroup, "btn_a_dec", QRect(100, 245, 70, 35), QStringLiteral("减分"), RemoteCommandId::UndoPointA);
    m_undoPointAButton->setIcon(minusPicture());
    m_pauseAButton = commandButton(
        m_sideAGroup, "btn_Pause1", QRect(190, 245, 70, 35), QStringLiteral("暂停"), RemoteCommandId::PauseA);

    m_sideBGroup = sideGroup(m_controlPanel, "p_r", QRect(302, 10, 296, 282));
    m_nameBLabel = autoSizeLabel(m_sideBGroup, "lbl_2", QPoint(104, 21), pixelFont(SongTi, NamePx));
    m_pointBButton = commandButton(
        m_sideBGroup, "btn_b_inc", QRect(35, 72, 160, 160), QStringLiteral("加"), RemoteCommandId::PointB);
    m_pointBButton->setFont(pixelFont(HeiTi, 29, true));
    m_pointBButton->setIcon(plusPicture());
    setCaptionColour(m_pointBButton, ButtonRed);
    m_undoPointBButton = commandButton(
        m_sideBGroup, "btn_b_dec", QRect(35, 245, 70, 35), QStringLiteral("减分"), RemoteCommandId::UndoPointB);
    m_undoPointBButton->setIcon(minusPicture());
    m_pauseBButton = commandButton(
        m_sideBGroup, "btn_Pause2", QRect(125, 245, 70, 35), QStringLiteral("暂停"), RemoteCommandId::PauseB);

    // The plus sign scaled to stand beside the big caption instead of under it.
    for (QPushButton* big : {m_pointAButton, m_pointBButton})
        big->setIconSize(QSize(BigPictureSide, BigPictureSide));

    // Pause buttons stay out of the plain sendCommand loop below; their click goes through
    // sendPause, which asks first.
    for (QPushButton* pause : {m_pauseAButton, m_pauseBButton}) {
        pause->setFont(pixelFont(MsSansSerif, 13));
        pause->setIcon(pausePicture());
        // A pause ends the scoreboard's break: it asks first.
        connect(pause, &QPushButton::clicked, this, [this, pause] { sendPause(pause); });
    }

    // A vertical groove between the two side groups and a horizontal one above the status line.
    m_sidesSeparator = groove(m_controlPanel, "RzSeparator2", Qt::Vertical, QRect(296, 3, 3, 297));
    m_bottomRowSeparator = groove(m_controlPanel, "RzSeparator1", Qt::Horizontal, QRect(3, 301, 594, 2));

    m_nextGameButton = commandButton(
        m_controlPanel, "btn_nextJu", QRect(103, 335, 100, 35), QStringLiteral("下一局"), RemoteCommandId::NextGame);
    m_swapServeButton = commandButton(
        m_controlPanel, "btn_fqq", QRect(250, 335, 100, 35), QStringLiteral("交换发球权"), RemoteCommandId::SwapServe);
    m_swapServeButton->setFont(pixelFont(MsSansSerif, 13));
    // Tagged with NextGame's id like the original form's exit button; a click
    // asks to exit and never sends it.
    m_exitButton = commandButton(
        m_controlPanel, "btn_Close", QRect(398, 334, 100, 35), QStringLiteral("退出"), RemoteCommandId::NextGame);
    connect(m_exitButton, &QPushButton::clicked, this, &RemoteWindow::confirmExit);

    // Disabled until a state reports a break; showBoardState enables it from breakKind.
    m_endBreakButton = commandButton(
        m_controlPanel, "btn_endBreak", QRect(5, 335, 90, 35), QStringLiteral("结束暂停"), RemoteCommandId::EndBreak);
    m_endBreakButton->setIcon(pausePicture());
    m_endBreakButton->setEnabled(false);

    // These send at once on click, without asking.
    for (QPushButton* command : {m_pointAButton, m_undoPointAButton, m_pointBButton, m_undoPointBButton,
             m_nextGameButton, m_swapServeButton, m_endBreakButton})
        connect(command, &QPushButton::clicked, this, [this, command] { sendCommand(command); });

    buildMatchDisplay();
    buildUmpireRow();
}

// Two rows under the original form: the umpire's everyday commands, then the
// endings, which ask before they send.
void RemoteWindow::buildUmpireRow()
{
    m_umpireRowSeparator = groove(m_controlPanel, "RzSeparator3", Qt::Horizontal, QRect(3, UmpireBandTop - 2, 594, 2));
    // Lays buttons on a grid below UmpireBandTop with 4-pixel gaps and 43-pixel rows: column 2,
    // width 70, row 0 gives x 5 + 2·74 = 153, y 380. Row 2 starts at y 466 and ends at 501, past
    // the singles height of 471, so it lies inside the window only once doubles adds 43.
    const auto place = [](int column, int width, int row) {
        return QRect(5 + column * (width + 4), UmpireBandTop + 4 + row * 43, width, 35);
    };
    m_undoButton
        = commandButton(m_controlPanel, "btn_undo", place(0, 70, 0), QStringLiteral("撤销"), RemoteCommandId::Undo);
    // Undo takes column 0, the cards 1 to 4, then suspend 5, resume 6 and the new shuttle 7, which
    // spans x 523 to 593.
    int column = 1;
    for (const UmpireButton& each : CardButtons) {
        m_cardButtons << commandButton(
            m_controlPanel, each.name, place(column++, 70, 0), QString::fromUtf8(each.caption), each.command);
    }
    m_suspendButton = commandButton(
        m_controlPanel, "btn_suspend", place(column++, 70, 0), QStringLiteral("伤停"), RemoteCommandId::Suspend);
    m_resumeButton = commandButton(
        m_controlPanel, "btn_resume", place(column++, 70, 0), QStringLiteral("恢复比赛"), RemoteCommandId::Resume);
    // Resume stays disabled until a state says the match is suspended.
    m_resumeButton->setEnabled(false);
    m_newShuttleButton = commandButton(
        m_controlPanel, "btn_shuttle", place(column, 70, 0), QStringLiteral("换球"), RemoteCommandId::NewShuttle);
    m_swapServersButton = commandButton(m_controlPanel, "btn_swapServers", place(0, 94, 2),
        QStringLiteral("发球方换位"), RemoteCommandId::SwapServingPlayers);
    m_swapReceiversButton = commandButton(m_controlPanel, "btn_swapReceivers", place(1, 94, 2),
        QStringLiteral("接发方换位"), RemoteCommandId::SwapReceivingPlayers);
    // The two swap buttons span x 5 to 196, so the pairs label starts at 204 and is 391 wide,
    // reaching x 595.
    const QRect swaps = place(0, 94, 2).united(place(1, 94, 2));
    m_pairsLabel = displayLabel(m_controlPanel, "lbl_pairs",
        QRect(swaps.right() + 8, swaps.top(), 595 - swaps.right() - 8, swaps.height()), pixelFont(SongTi, 16, true));
    m_pairsLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Hidden in singles; showPairs reads the swap button's visibility to know which layout is
    // showing.
    for (QWidget* doublesOnly : {static_cast<QWidget*>(m_swapServersButton),
             static_cast<QWidget*>(m_swapReceiversButton), static_cast<QWidget*>(m_pairsLabel)})
        doublesOnly->hide();
    // The card buttons are appended to the list so they share the same direct send.
    for (QPushButton* command : QList<QPushButton*>{m_undoButton, m_suspendButton, m_resumeButton, m_newShuttleButton,
                                    m_swapServersButton, m_swapReceiversButton}
            + m_cardButtons)
        connect(command, &QPushButton::clicked, this, [this, command] { sendCommand(command); });
    column = 0;
    // Endings fill row 1, columns 0 to 5; the last spans x 495 to 588.
    for (const UmpireButton& each : EndingButtons) {
        QPushButton* ending = commandButton(
            m_controlPanel, each.name, place(column++, 94, 1), QString::fromUtf8(each.caption), each.command);
        setCaptionColour(ending, QColor(0xa0, 0x00, 0x00));
        connect(ending, &QPushButton::clicked, this, [this, ending] { sendEnding(ending); });
        m_endingButtons << ending;
    }
}

// The points stand large beside each side's big button, so the operator sees
// at once whether a click counted, without looking up at the board.
void RemoteWindow::buildMatchDisplay()
{
    // The points and serve labels are children of the side groups, so they move with them when
    // showSides swaps the sides.
    const QFont digits = pixelFont(MsSansSerif, PointsPx, true);
    m_pointsALabel = displayLabel(m_sideAGroup, "lbl_pointsA", PointsPlaceA, digits);
    m_pointsBLabel = displayLabel(m_sideBGroup, "lbl_pointsB", PointsPlaceB, digits);
    setTextColour(m_pointsALabel, ButtonBlue);
    setTextColour(m_pointsBLabel, ButtonRed);
    const QFont small = pixelFont(SongTi, 16, true);
    m_serveALabel = displayLabel(m_sideAGroup, "lbl_serveA", ServePlaceA, small);
    m_serveBLabel = displayLabel(m_sideBGroup, "lbl_serveB", ServePlaceB, small);
    // Hidden until the first state says who serves.
    for (QLabel* serve : {m_serveALabel, m_serveBLabel}) {
        serve->setText(QStringLiteral("● 发球"));
        setTextColour(serve, QColor(0xc0, 0x80, 0x00));
        serve->hide();
    }
    // Sits between the groove at y 301 and the button row at y 335.
    m_statusLabel = displayLabel(m_controlPanel, "lbl_status", QRect(3, 305, 594, 27), pixelFont(SongTi, 18, true));
    // Both use the same place, relative to their own group: x 0..100, y 30..60, left of each name
    // label at x 104.
    m_cardsALabel = displayLabel(m_sideAGroup, "lbl_cardsA", CardsPlace, pixelFont(SongTi, 14, true));
    m_cardsBLabel = displayLabel(m_sideBGroup, "lbl_cardsB", CardsPlace, pixelFont(SongTi, 14, true));
}

void RemoteWindow::showStartPanel()
{
    // The connect panel covers the control panel; onPaired later hides it to reveal the buttons.
    m_controlPanel->lower();
    m_connectPanel->raise();
    setWindowTitle(Caption);
    // Hidden here, and nothing shown in this window shows them again.
    m_pauseBButton->hide();
    m_pauseAButton->hide();
    // The name the desktop shows for the program. Not the display name: Qt
    // would append that to every caption, status suffix included.
    QCoreApplication::setApplicationName(windowTitle());
}

// Focus is given once the window is shown, so the operator can type the address straight away.
void RemoteWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_addressEdit->setFocus();
}

// A second click while connected does nothing. Without a remembered device, the pairing code must
// be known or asked for before any attempt; cancelling the question stops the attempt.
void RemoteWindow::connectToBoard()
{
    if (isConnected())
        return;
    const QString address = m_addressEdit->text();
    if (address.isEmpty()) {
        m_platform.showError(this, QStringLiteral("No address specified"));
        return;
    }
    // A machine that paired before logs in with its device key alone.
    if (!m_settings.hasDevice() && !ensurePairingCode(AskCode))
        return;
    // Saves the typed address with the code as it now stands; a failed write only loses them for
    // the next run.
    m_settings.remember(address, m_settings.pairingCode());
    // The operator's own attempt: its failure is reported, not retried.
    m_link->connectToBoard(QHostAddress(address), m_port);
    m_connectWatchdog->start();
}

// Asked once and remembered; asked again only when the board refuses it.
bool RemoteWindow::ensurePairingCode(const QString& question)
{
    // A remembered code of the right length skips the question. Each answer is trimmed, so "
    // 123456 " is accepted; anything that is not exactly PairingCodeLength digits keeps the loop
    // asking with the malformed-code prompt. Cancelling returns false and leaves settings as they
    // were.
    QString prompt = question;
    while (m_settings.pairingCode().size() != PairingCodeLength) {
        const std::optional<QString> answer = m_platform.askPairingCode(this, prompt);
        if (!answer)
            return false;
        const QByteArray code = answer->trimmed().toLatin1();
        const bool digits = std::all_of(code.cbegin(), code.cend(), [](char c) { return c >= '0' && c <= '9'; });
        if (code.size() == PairingCodeLength && digits)
            m_settings.remember(m_addressEdit->text(), code);
        else
            prompt = CodeMalformed;
    }
    // The link gets the code only after it is known to be well formed.
    m_link->setPairingCode(m_settings.pairingCode());
    return true;
}

// A failed attempt is reported once, here, in Chinese: the transport's own
// English text for the same failure would only be a second box saying less.
void RemoteWindow::checkConnection()
{
    m_connectWatchdog->stop();
    // Connected by now means the attempt succeeded and the timer should already have stopped; only
    // a failure gives a warning.
    if (!isConnected())
        m_platform.showWarning(this, QStringLiteral("Warning"), NoConnectionWarning);
}

void RemoteWindow::onPaired()
{
    // Hiding the connect panel uncovers the control panel below it; the title shows the connected
    // suffix.
    setWindowTitle(Caption + ConnectedSuffix);
    m_connectPanel->hide();
}

void RemoteWindow::onRefused(LoginRefusal reason)
{
    // Queued: a modal box must not run its loop inside the socket's own code.
    QMetaObject::invokeMethod(
        this, [this, reason] { handleRefusal(reason); }, Qt::QueuedConnection);
}

// Too many tries and a wrong program name only warn and do not retry. An unknown device drops its
// credentials and asks for the code, which is usually already forgotten since remembering the
// device forgot it. A wrong code is forgotten and asked again. The link retries only when the
// operator gives a code.
void RemoteWindow::handleRefusal(LoginRefusal reason)
{
    switch (reason) {
    case LoginRefusal::TooManyTries: m_platform.showWarning(this, QStringLiteral("Warning"), TooManyTries); return;
    case LoginRefusal::WrongAppName: m_platform.showWarning(this, QStringLiteral("Warning"), WrongAppName); return;
    case LoginRefusal::WrongCode: break;
    case LoginRefusal::UnknownDevice:
        m_settings.forgetDevice();
        if (ensurePairingCode(DeviceForgotten))
            m_link->retry();
        return;
    }
    m_settings.forgetPairingCode();
    if (ensurePairingCode(CodeRefused))
        m_link->retry();
}

// The connect panel goes back on top with the address still in its field, ready for another click.
void RemoteWindow::onDisconnected()
{
    setWindowTitle(Caption + DisconnectedSuffix);
    m_connectPanel->show();
    m_controlPanel->lower();
}

// Example: with sideALeft false, B's group moves to x 0 and A's to 292, where its 285-pixel width
// ends at 577.
void RemoteWindow::showSides(bool sideALeft)
{
    QWidget* left = sideALeft ? m_sideAGroup : m_sideBGroup;
    QWidget* right = sideALeft ? m_sideBGroup : m_sideAGroup;
    left->move(SideGroupsLeft, left->y());
    right->move(SideGroupsRight, right->y());
}

// Buttons that cannot act now look disabled: the board decided that, and
// says so in its flags; the remote applies no rule of its own.
void RemoteWindow::showBoardState(const BoardState& state)
{
    // Kept whole; the rest of the method repaints from it.
    m_state = state;
    // A name is re-fitted only when the text it would show has changed, saving a font fit on every
    // state.
    for (const bool sideA : {true, false}) {
        QLabel* label = sideA ? m_nameALabel : m_nameBLabel;
        const QByteArray name = sideLabelText(state, sideA);
        if (label->text() != QString::fromLocal8Bit(name))
            showName(label, name);
    }
    showPoints(m_pointsALabel, state.pointsA);
    showPoints(m_pointsBLabel, state.pointsB);
    // Exactly one serve marker is visible: A's when serveA is set, otherwise B's.
    m_serveALabel->setVisible(state.serveA);
    m_serveBLabel->setVisible(!state.serveA);
    m_statusLabel->setText(statusText(state));
    // Red for a break or a finished match, black otherwise.
    setTextColour(m_statusLabel,
        state.breakKind != BoardState::Break::None || state.matchOver ? QColor(0xd0, 0x00, 0x00) : QColor(Qt::black));
    m_pointAButton->setEnabled(state.canAddPoint);
    m_pointBButton->setEnabled(state.canAddPoint);
    m_nextGameButton->setEnabled(state.canNextGame);
    // Follows the break itself; no separate flag is sent for this button.
    m_endBreakButton->setEnabled(state.breakKind != BoardState::Break::None);
    showUmpireState(state);
    showPairs(state);
}

// Singles keeps the window as it always was; doubles opens a row for the
// pairs' swaps and who serves to whom, from which court.
void RemoteWindow::showPairs(const BoardState& state)
{
    const bool doubles = state.doubles;
    // Resizes only when the layout must change: entering doubles makes the window 514 high and
    // shows the row, and leaving it undoes both. isVisibleTo ignores whether the window itself is
    // shown.
    if (m_swapServersButton->isVisibleTo(this) != doubles) {
        setFixedSize(width(), WindowHeight + (doubles ? DoublesRowHeight : 0));
        // Both panels cover the window, so they grow and shrink with it.
        m_controlPanel->resize(size());
        m_connectPanel->resize(size());
        m_swapServersButton->setVisible(doubles);
        m_swapReceiversButton->setVisible(doubles);
        m_pairsLabel->setVisible(doubles);
    }
    // Swaps are refused in singles and after the match is over.
    m_swapServersButton->setEnabled(doubles && !state.matchOver);
    m_swapReceiversButton->setEnabled(doubles && !state.matchOver);
    const QString text = pairsText(state);
    QFont font = m_pairsLabel->font();
    // The font for the pairs line is fitted to the label's width with 16 and 10 pixels as bounds.
    font.setPixelSize(fittingPixelSize(font, text, m_pairsLabel->width(), 16, 10));
    m_pairsLabel->setFont(font);
    m_pairsLabel->setText(text);
}

// The same rules as the board's: a card after an ending is refused, one
// after the last rally is not; a suspended match only resumes.
void RemoteWindow::showUmpireState(const BoardState& state)
{
    // Cards, undo, suspend, resume and endings each follow the state's own fields.
    showCards(m_cardsALabel, state.yellowCardsA, state.redCardsA);
    showCards(m_cardsBLabel, state.yellowCardsB, state.redCardsB);
    m_undoButton->setEnabled(state.canUndo);
    // Cards stay possible after the match is over, so long as it ended with no retirement,
    // walkover or disqualification.
    for (QPushButton* card : std::as_const(m_cardButtons))
        card->setEnabled(state.ending == BoardState::Ending::None);
    m_suspendButton->setEnabled(!state.suspended && !state.matchOver);
    m_resumeButton->setEnabled(state.suspended);
    for (QPushButton* ending : std::as_const(m_endingButtons))
        ending->setEnabled(!state.matchOver);
}

// Our own numbers only, so the label may be rich text: each card in its colour.
void RemoteWindow::showCards(QLabel* label, int yellow, int red)
{
    // With no cards the label is empty. One yellow and no red gives a single yellow span reading
    // "黄 1".
    QStringList cards;
    if (yellow > 0)
        cards << QStringLiteral("<span style=\"background:#fd0;color:#000\">&nbsp;黄 %1&nbsp;</span>").arg(yellow);
    if (red > 0)
        cards << QStringLiteral("<span style=\"background:#d00;color:#fff\">&nbsp;红 %1&nbsp;</span>").arg(red);
    // Set every time, since displayLabel created the label as plain text.
    label->setTextFormat(Qt::RichText);
    label->setText(cards.join(QStringLiteral(" ")));
}

// Points are fitted to the label's 100-pixel width with PointsPx and MinPointsPx as bounds, so a
// three-digit score can shrink to fit.
void RemoteWindow::showPoints(QLabel* label, int points)
{
    const QString text = QString::number(points);
    QFont font = label->font();
    font.setPixelSize(fittingPixelSize(font, text, label->width(), PointsPx, MinPointsPx));
    label->setFont(font);
    label->setText(text);
}

// A doubles pair ("张三丰/李四光") or a long foreign name would run past the
// group's edge at the design size; it is drawn smaller instead, so the whole
// name stays readable.
void RemoteWindow::showName(QLabel* label, const QByteArray& text)
{
    // The room runs from the label's left edge to its group's right edge: 285 − 104 = 181 pixels
    // for A, 296 − 104 = 192 for B. adjustSize at the end lets the label grow to the fitted text.
    const QString name = QString::fromLocal8Bit(text);
    const int room = label->parentWidget()->width() - label->x();
    QFont font = label->font();
    font.setPixelSize(fittingPixelSize(font, name, room, NamePx, MinNamePx));
    label->setFont(font);
    label->setText(name);
    label->adjustSize();
}

void RemoteWindow::sendCommand(const QAbstractButton* button)
{
    // The control panel is covered until the board has accepted us; a click
    // that still gets through would not be obeyed and is dropped.
    m_link->send(button->property(CommandIdProperty).toInt());
}

// Sends the pause button's command only when the operator answers yes.
void RemoteWindow::sendPause(const QAbstractButton* button)
{
    if (m_platform.askYesNo(this, QStringLiteral("提示"), QStringLiteral("暂停？")))
        sendCommand(button);
}

void RemoteWindow::sendEnding(const QAbstractButton* button)
{
    // The question repeats the button's own caption, so each ending names its side and kind.
    const QString question = QStringLiteral("%1？比赛将结束，比分保留，对方获胜。").arg(button->text());
    if (m_platform.askYesNo(this, QStringLiteral("结束比赛"), question))
        sendCommand(button);
}

void RemoteWindow::confirmExit()
{
    // Closes the window only after a yes.
    if (m_platform.askYesNo(this, QStringLiteral("提示"), QStringLiteral("退出吗？")))
        close();
}
