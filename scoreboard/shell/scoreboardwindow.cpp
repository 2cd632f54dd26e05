#include "scoreboard/shell/scoreboardwindow.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QNetworkInterface>
#include <QTimer>

#include "scoreboard/display/boardview.h"
#include "scoreboard/display/qrcodepanel.h"
#include "scoreboard/remote_server/bindaddress.h"
#include "scoreboard/settings/boardscreensettings.h"
#include "scoreboard/settings/boardsettings.h"
#include "scoreboard/settings/programfolder.h"
#include "scoreboard/settings/remotelinksettings.h"
#include "scoreboard/settings/settingkeys.h"
#include "scoreboard/settings/settingsfile.h"
#include "scoreboard/shell/operatorpanel.h"
#include "scoreboard/shell/platform.h"
#include "scoreboard/shell/popupmenu.h"
#include "scoreboard/sheet/scoresheet.h"
#include "scoreboard/web/webserver.h"
#include "scoreboard/web/webstate.h"
#include "ui/fonts.h"

namespace {

const char* const AboutText = "Shuttlemark Ver 0.7";
const char* const HelpFileName = "帮助.pdf";
const char* const BreakEndSound = "暂停结束.wav";
const char* const SettingsFileName = "oru.ini";

QList<QKeySequence> shortcutsOf(const BoardCommandRow& row)
{
    QList<QKeySequence> keys{QKeySequence(QString::fromLatin1(row.primaryShortcut))};
    if (row.secondaryShortcut)
        keys << QKeySequence(QString::fromLatin1(row.secondaryShortcut));
    return keys;
}

// The window's width follows the screen's shape, never its size.
int layoutWidthFor(const QSize& screen)
{
    const double ratio = screen.height() > 0 ? double(screen.width()) / screen.height() : 0.0;
    return ratio > 1.4 ? BoardView::WideWidth : BoardView::NarrowWidth;
}

} // namespace

ScoreboardWindow::ScoreboardWindow(Platform& platform, QWidget* parent, quint16 remotePort)
    : QWidget(parent, Qt::FramelessWindowHint)
    , m_platform(platform)
    , m_remoteServer(new RemoteServer(remotePort, this))
    , m_webServer(new WebServer(this))
    , m_pairingGate(new PairingGate(this))
{
    setObjectName(QStringLiteral("Tfrmmain"));
    installFontSubstitutions();
    setAutoFillBackground(true);
    m_programFolder = programFolderOf(m_platform.programFilePath());
    m_settings = std::make_unique<SettingsFile>(m_programFolder + QString::fromLatin1(SettingsFileName));
    m_controller = new MatchController(*m_settings, this);
    m_board = new BoardView(this);
    nameOperatorKeys();
    m_qrCode = new QrCodePanel(this);
    m_qrCodeTimer = new QTimer(this);
    m_qrCodeTimer->setObjectName(QStringLiteral("QrCodeTimer"));
    m_qrCodeTimer->setSingleShot(true);
    m_qrCodeTimer->setInterval(QrCodeSeconds * 1000);
    connect(m_qrCodeTimer, &QTimer::timeout, m_qrCode, &QWidget::hide);
    createActions();
    createContextMenu();
    wireController();
    // One door for both: a guesser gains nothing by switching from one to the other.
    m_remoteServer->setPairingGate(m_pairingGate);
    m_webServer->setPairingGate(m_pairingGate);
    connect(m_pairingGate, &PairingGate::deviceKeysChanged, this, [this] {
        runGuarded([this] {
            writeTextSetting(*m_settings, Setting::DeviceKeys, m_pairingGate->deviceKeys().toText());
        });
    });
    connect(m_pairingGate, &PairingGate::guessingHeldBack, this, &ScoreboardWindow::reportGuessing);
    // A paired page's buttons speak the remote controls' command ids.
    connect(m_webServer, &WebServer::commandRequested, this,
        [this](qint32 id) { runRemoteMessage(ClientId{}, id, QByteArray()); });
    // The pages read the match's records, never the controller itself.
    m_webServer->setMatchRecords({[this] {
                                      const MatchJournal& journal = m_controller->journal();
                                      QList<MatchEvent> events;
                                      if (journal.header())
                                          events << *journal.header();
                                      return events + journal.events();
                                  },
        [this] { return m_controller->journal().folder(); }});
    m_remoteServer->setObjectName(QStringLiteral("ServerSocket"));
    connect(m_remoteServer, &RemoteServer::clientConnected, this,
        [this](ClientId client) { runGuarded([&] { greetRemote(client); }); });
    connect(m_remoteServer, &RemoteServer::clientLoginChecked, this, &ScoreboardWindow::onRemoteLoginChecked);
    connect(m_remoteServer, &RemoteServer::messageReceived, this, &ScoreboardWindow::runRemoteMessage);
    startUp();
}

// Every snapshot goes to the board and, coalesced, to the remotes and the
// web pages; the controller's notices go to the operator.
void ScoreboardWindow::wireController()
{
    connect(m_controller, &MatchController::changed, this, [this](const MatchSnapshot& match) {
        followMatch(match);
        publishState();
    });
    connect(m_controller, &MatchController::breakEnded, this, &ScoreboardWindow::playBreakEndSound);
    // The board is drawn before the disk is touched.
    connect(m_controller, &MatchController::aboutToSave, this,
        [this] { QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest); });
    connect(m_controller, &MatchController::saveRefused, this, [this](const QString& path) {
        m_platform.notify(this, QCoreApplication::applicationName(),
            QStringLiteral("比赛未能保存：无法写入 %1\n记分牌保留比分继续计分，磁盘允许时会自动保存。").arg(path),
            MessageIcon::Critical);
    });
    connect(m_controller, &MatchController::saveRecovered, this, [this](const QString& path) {
        m_platform.notify(this, QCoreApplication::applicationName(),
            QStringLiteral("比赛已重新保存到 %1。").arg(path), MessageIcon::Information);
    });
    connect(m_controller, &MatchController::unknownSchemeNamed, this,
        [this](const QByteArray& typed, const QByteArray& playing) {
            m_platform.notify(this, QCoreApplication::applicationName(),
                QStringLiteral("未知的计分制“%1”，按 %2 计分。")
                    .arg(QString::fromLocal8Bit(typed), QString::fromLatin1(playing)),
                MessageIcon::Warning);
        });
    connect(m_controller, &MatchController::journalDamaged, this, [this](const QString& path, const QString& what) {
        m_platform.notify(this, QCoreApplication::applicationName(),
            QStringLiteral("比赛记录 %1 有损坏：%2。已按可读的记录恢复比赛，文件未改动。").arg(path, what),
            MessageIcon::Warning);
    });
    connect(m_controller, &MatchController::storedMatchRejected, this, [this](const QByteArray& key) {
        m_platform.notify(this, QCoreApplication::applicationName(),
            QStringLiteral("oru.ini 中保存的比赛（%1）不可能出现，已开始新的比赛。").arg(QString::fromLatin1(key)),
            MessageIcon::Warning);
    });
}

ScoreboardWindow::~ScoreboardWindow() = default;

// The ports open first: a board restarting unattended is back on the network
// for its remotes before it tells the operator anything. Then the order
// matters: the layout width before the settings that place the bottom row,
// the stored game before the settings that set the serve.
void ScoreboardWindow::startUp()
{
    // Guarded: the first start stores a new pairing code, and a file that
    // refuses the write must not stop the board from coming up.
    if (readBoolSetting(*m_settings, Setting::ServerAtStart, SettingsReader::Board))
        runGuarded([this] { toggleRemoteServer(); });
    reportUnreadableSettings();
    m_controller->open();
    const BoardScreenSettings placement = loadBoardScreenSettings(*m_settings);
    const QRect screen = m_platform.screenGeometry(placement.screen);
    const int width = layoutWidthFor(screen.size());
    // A desktop that reports no screen size gets the unscaled board at the top left.
    const bool fill = placement.fillScreen && !screen.isEmpty();
    const double scale = fill ? BoardView::scaleToFit(screen.size(), width) : 1.0;
    adviseOnScreenSize(screen.size(), fill && scale >= 1.0);
    if (width == BoardView::WideWidth)
        m_board->useWideLayout(width);
    m_board->setBreakBand(readBoolSetting(*m_settings, Setting::BreakBand, SettingsReader::Board));
    m_board->setScale(scale);
    placeOperatorCues(placement.screen);
    if (fill) {
        setGeometry(screen);
        const QSize board = m_board->size();
        m_board->move((screen.width() - board.width()) / 2, (screen.height() - board.height()) / 2);
    } else {
        setGeometry(QRect(screen.topLeft(), QSize(width, BoardView::Height)));
    }
    applySettings();
    m_controller->resume();
    m_menuEntries[int(BoardCommand::Pause1)]->setVisible(false);
    m_menuEntries[int(BoardCommand::Pause2)]->setVisible(false);
}

// A file that is no INI file at all (binary bytes, UTF-16, no section) reads
// as empty, so the board runs on its defaults; the file is left as it is for
// someone to look at, and every write to it is refused.
void ScoreboardWindow::reportUnreadableSettings()
{
    if (!m_settings->isUnreadable())
        return;
    m_platform.notify(this, QCoreApplication::applicationName(),
        QStringLiteral("%1 不是可读取的设置文件，已按默认设置启动；文件未改动。").arg(m_settings->path()),
        MessageIcon::Warning);
}

// A board that fills its screen at its layout's full size or larger needs no
// advice; one shrunk below it does, as does an unscaled board on any screen
// other than 1024×768 or 1366×768.
void ScoreboardWindow::adviseOnScreenSize(const QSize& screen, bool filledAtFullSize)
{
    const bool layoutSized = (screen.width() == 1024 || screen.width() == 1366) && screen.height() == 768;
    if (layoutSized || filledAtFullSize)
        return;
    const QString advice = layoutWidthFor(screen) == BoardView::WideWidth
        ? QStringLiteral("为保证使用效果，请将分辨率调整为1366*768.")
        : QStringLiteral("为保证使用效果，请将分辨率调整为1024*768.");
    // The board's own notice, like the others: it opens once the board is
    // drawn, on the operator's screen or at the board's bottom edge.
    m_platform.notify(this, QCoreApplication::applicationName(), advice, MessageIcon::None);
}

// ---- commands ------------------------------------------------------------

void ScoreboardWindow::createActions()
{
    for (const BoardCommandRow& row : BoardCommands) {
        auto* command = new QAction(QString::fromUtf8(row.caption), this);
        command->setObjectName(QString::fromLatin1(row.actionName));
        command->setShortcuts(shortcutsOf(row));
        command->setShortcutContext(Qt::WindowShortcut);
        const BoardCommand which = row.command;
        connect(command, &QAction::triggered, this, [this, which] { runGuarded([&] { run(which); }); });
        addAction(command);
        m_actions[int(row.command)] = command;
    }
    // The network entry carries a check mark while the server listens.
    action(BoardCommand::RemoteServer)->setCheckable(true);
    // The two pause commands do nothing until the first reset all.
    action(BoardCommand::Pause1)->setEnabled(false);
    action(BoardCommand::Pause2)->setEnabled(false);
}

void ScoreboardWindow::createContextMenu()
{
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QHash<QByteArray, QMenu*> submenus;
    for (const BoardCommandRow& row : BoardCommands) {
        if (!row.menuEntryName)
            continue;
        if (row.command == BoardCommand::RemoteServer)
            m_contextMenu->addSeparator()->setObjectName(QStringLiteral("N4"));
        QMenu* menu = m_contextMenu;
        if (row.submenu) {
            QMenu*& submenu = submenus[QByteArray(row.submenu)];
            if (!submenu)
                submenu = addSubmenu(row.submenu);
            menu = submenu;
        }
        m_menuEntries[int(row.command)] = addCommandEntry(menu, row.menuEntryName, action(row.command));
    }
    if (QMenu* record = submenus.value(QByteArray(RecordMenu)))
        addMenuEntryWithHandler(record, "N_Note", QStringLiteral("备注…"), [this] { askForNote(); });
    addMenuEntryWithHandler(m_contextMenu, "N_sheet", QStringLiteral("记分表"), [this] { openScoreSheet(); });
    addMenuEntryWithHandler(m_contextMenu, "N_webqr", QStringLiteral("网页二维码"), [this] { showWebAddress(); });
    addMenuEntryWithHandler(m_contextMenu, "n_reset", QStringLiteral("总复位"), [this] { confirmResetAll(); });
    addMenuEntryWithHandler(m_contextMenu, "N_set", QStringLiteral("设置"), [this] { openSettings(); });
    QMenu* system = m_contextMenu->addMenu(QStringLiteral("系统"));
    system->setObjectName(QStringLiteral("N_sys_menu"));
    system->menuAction()->setObjectName(QStringLiteral("N_sys"));
    addMenuEntryWithHandler(system, "N_close", QStringLiteral("退出"), [this] { close(); });
    addMenuEntryWithHandler(system, "N_About", QStringLiteral("关于"), [this] { showAbout(); });
    addMenuEntryWithHandler(system, "N_help", QStringLiteral("帮助"), [this] { openHelp(); });
}

QMenu* ScoreboardWindow::addSubmenu(const char* caption)
{
    QMenu* submenu = m_contextMenu->addMenu(QString::fromUtf8(caption));
    for (const BoardSubmenu& each : BoardSubmenus) {
        if (qstrcmp(each.caption, caption) == 0)
            submenu->menuAction()->setObjectName(QString::fromLatin1(each.entryName));
    }
    return submenu;
}

// The sheet is printed from the journal on disk, beside it, and handed to
// the desktop; without a program for PDF the operator hears where it is.
void ScoreboardWindow::openScoreSheet()
{
    const QString journalPath = m_controller->journal().path();
    QFile journal(journalPath);
    if (journalPath.isEmpty() || !journal.open(QIODevice::ReadOnly)) {
        m_platform.showMessage(this, QStringLiteral("提示"), QStringLiteral("这场比赛还没有记录：第一个记分操作之后才有记分表。"),
            MessageIcon::Information);
        return;
    }
    const QString sheet = journalPath.left(journalPath.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".pdf");
    QString error;
    if (!ScoreSheet::writePdf(JournalReading::read(journal.readAll()), sheet, &error)) {
        m_platform.showMessage(
            this, QStringLiteral("提示"), QStringLiteral("记分表未能写入：%1").arg(error), MessageIcon::Critical);
        return;
    }
    if (!m_platform.openDocument(sheet))
        m_platform.notify(this, QStringLiteral("提示"),
            QStringLiteral("记分表已写入，请用 PDF 阅读器打开：\n%1").arg(sheet), MessageIcon::Information);
}

void ScoreboardWindow::askForNote()
{
    const QString note = m_platform.askText(this, QStringLiteral("备注"), QStringLiteral("记入比赛记录的备注："));
    m_controller->addNote(note);
}

void ScoreboardWindow::addMenuEntryWithHandler(
    QMenu* menu, const char* name, const QString& caption, const std::function<void()>& handler)
{
    QAction* entry = addMenuEntry(menu, name, caption);
    connect(entry, &QAction::triggered, this, [this, handler] { runGuarded(handler); });
}

// A command that meets a failure it cannot get past (a settings write the
// system refuses) stops there; the operator sees why and the board goes on.
// A command that did not write the match still tries to put an unsaved one
// back on disk.
void ScoreboardWindow::runGuarded(const std::function<void()>& work)
{
    const quint64 saveAttempts = m_controller->saveAttempts();
    try {
        work();
    } catch (const std::exception& error) {
        m_platform.notify(
            this, QCoreApplication::applicationName(), QString::fromLocal8Bit(error.what()), MessageIcon::Critical);
    }
    if (m_controller->saveAttempts() == saveAttempts)
        m_controller->retryMatchSave();
    // Whatever the command changed, up to where it stopped, reaches the remotes
    // and the web pages.
    publishState();
}

QAction* ScoreboardWindow::action(BoardCommand command) const
{
    return m_actions[int(command)];
}

// The network switch is the window's own; every other command is the match's.
void ScoreboardWindow::run(BoardCommand command)
{
    if (command == BoardCommand::RemoteServer)
        toggleRemoteServer();
    else
        m_controller->run(command);
}

void ScoreboardWindow::contextMenuEvent(QContextMenuEvent* event)
{
    m_contextMenu->popup(event->globalPos());
}

// ---- the match on the board ------------------------------------------------

// The one place the board is shown the match; the window's own pause
// commands and the remotes' ends follow the same snapshot.
void ScoreboardWindow::followMatch(const MatchSnapshot& now)
{
    const bool endsChanged = m_shownLeftSide && *m_shownLeftSide != now.match.leftSide;
    m_board->show(now);
    action(BoardCommand::Pause1)->setEnabled(now.pausesEnabled);
    action(BoardCommand::Pause2)->setEnabled(now.pausesEnabled);
    m_shownLeftSide = now.match.leftSide;
    // Only the board and the remote controls' buttons follow the players.
    if (endsChanged)
        m_remoteServer->sendToAll(leftSideNotice(), QByteArray());
}

// The board names the operator's keys as the command table does.
void ScoreboardWindow::nameOperatorKeys()
{
    const BoardCommandRow& changeEnds = rowOf(BoardCommand::ChangeEnds);
    m_board->setOperatorKeys(QStringLiteral("%1  %2").arg(QString::fromUtf8(changeEnds.caption),
                                 QString::fromLatin1(changeEnds.primaryShortcut)),
        QString::fromLatin1(rowOf(BoardCommand::NextGame).primaryShortcut));
}

// The board shows the operator's lines only when the operator shares its
// screen; on a projector they go to a panel on the operator's screen.
void ScoreboardWindow::placeOperatorCues(const QByteArray& boardScreen)
{
    const QRect operatorScreen = m_platform.screenGeometry(QByteArrayLiteral("primary"));
    if (operatorScreen.isEmpty() || m_platform.screenGeometry(boardScreen) == operatorScreen)
        return;
    m_operatorPanel = new OperatorPanel(operatorScreen, this);
    m_board->sendOperatorCuesTo([panel = m_operatorPanel](OperatorCue cue, bool shown, const QString& text) {
        if (shown)
            panel->showCue(cue, text);
        else
            panel->hideCue(cue);
    });
}

void ScoreboardWindow::playBreakEndSound()
{
    const QString sound = m_programFolder + QDir::separator() + QString::fromUtf8(BreakEndSound);
    if (QFileInfo::exists(sound))
        m_platform.playSound(sound);
}

// A fresh board first, then the fresh match on it; a new number of games
// moves the bottom row.
void ScoreboardWindow::resetMatch()
{
    const int games = m_controller->matchFormat();
    m_board->clearMatch();
    m_controller->resetMatch();
    if (m_controller->matchFormat() != games) {
        applySettings();
        followMatch(m_controller->snapshot());
    }
}

void ScoreboardWindow::applySettings()
{
    const BoardSettings settings = loadBoardSettings(*m_settings);
    m_board->applySettings(settings, m_programFolder, m_controller->matchFormat(), [this](const QString& message) {
        m_platform.notify(this, QCoreApplication::applicationName(), message, MessageIcon::None);
    });
    // The window's own background shows wherever the board does not reach.
    QPalette own = palette();
    own.setColor(QPalette::Window, m_board->backgroundColor());
    setPalette(own);
}

// ---- remote link -----------------------------------------------------------

void ScoreboardWindow::toggleRemoteServer()
{
    // The action is checkable for its menu entry's mark; the mark shows the
    // server's state, not the click.
    QAction* command = action(BoardCommand::RemoteServer);
    command->setChecked(m_remoteServer->isListening());
    if (!m_remoteServer->isListening()) {
        startRemoteServer();
    } else if (m_remoteServer->provenClientCount() + m_webServer->pairedViewerCount() == 0
        || m_platform.askYesNo(
            this, QStringLiteral("Confirm"), QStringLiteral("当前有用户连接，确认停止吗？"), MessageIcon::Question)) {
        m_remoteServer->stop();
        m_webServer->stop();
        m_qrCode->hide();
    }
    command->setChecked(m_remoteServer->isListening());
}

void ScoreboardWindow::startRemoteServer()
{
    const QString localHost = localHostAddress();
    const RemoteLinkSettings link = loadRemoteLinkSettings(*m_settings, localHost.toLocal8Bit());
    m_pairingGate->setAppName(link.appName);
    m_pairingGate->setPairingCode(link.pairingCode);
    m_pairingGate->setDeviceKeys(
        DeviceKeys::fromText(readTextSetting(*m_settings, Setting::DeviceKeys, SettingsReader::Board)));
    const QHostAddress address = bindAddressFor(QString::fromLocal8Bit(link.address), localHost);
    if (!m_remoteServer->listen(address)) {
        m_platform.notify(this, QStringLiteral("提示"), QStringLiteral("不能启动服务器！请检查IP地址是否正确！"),
            MessageIcon::Warning);
        return;
    }
    if (link.webPort != 0)
        startWebServer(address, link.webPort);
}

// The pages are an extra: when their port is taken the remote server still
// runs, and the operator hears which port to free or change.
void ScoreboardWindow::startWebServer(const QHostAddress& address, quint16 port)
{
    if (!m_webServer->listen(address, port))
        m_platform.notify(this, QStringLiteral("提示"),
            QStringLiteral("不能启动网页服务！端口 %1 不可用，请检查 oru.ini 中的 WebPort。").arg(port),
            MessageIcon::Warning);
}

// Said once per wave of guessing, to the operator only: the spectators need
// not know, and the paired remotes go on as before.
void ScoreboardWindow::reportGuessing(qint64 untilMs)
{
    const qint64 minutes = qMax<qint64>(1, (untilMs - QDeadlineTimer::current().deadline() + 59'999) / 60'000);
    m_platform.notify(this, QStringLiteral("提示"),
        QStringLiteral("有人在反复尝试配对码：一分钟内错了 %1 次。接下来 %2 分钟内不接受配对码；"
                       "已配对的遥控器和手机照常使用。")
            .arg(LoginThrottle::WrongProofsPerMinute)
            .arg(minutes),
        MessageIcon::Warning);
}

// A remote control starts with A's buttons on the left; it hears of the ends
// only when they differ.
void ScoreboardWindow::greetRemote(ClientId client)
{
    const MatchSnapshot& match = m_controller->snapshot();
    m_remoteServer->send(client, wireId(ScoreboardNoticeId::NameA), match.nameA);
    m_remoteServer->send(client, wireId(ScoreboardNoticeId::NameB), match.nameB);
    if (matchState().leftSide != Side::A)
        m_remoteServer->send(client, leftSideNotice(), QByteArray());
}

qint32 ScoreboardWindow::leftSideNotice() const
{
    return wireId(matchState().leftSide == Side::A ? ScoreboardNoticeId::SideALeft : ScoreboardNoticeId::SideBLeft);
}

void ScoreboardWindow::onRemoteLoginChecked(ClientId client, bool verified)
{
    if (verified)
        m_remoteServer->send(client, wireId(ScoreboardNoticeId::State), encodeBoardState(boardState()));
}

// Drawn from the same snapshot as the board, names included, so a hand edit
// of oru.ini reaches no viewer before the board applies it.
BoardState ScoreboardWindow::boardState() const
{
    const MatchSnapshot& match = m_controller->snapshot();
    const MatchState& m = match.match;
    BoardState s;
    s.nameA = match.nameA;
    s.nameB = match.nameB;
    s.pointsA = m.pointsA;
    s.pointsB = m.pointsB;
    s.gamesWonA = m.gamesWonA;
    s.gamesWonB = m.gamesWonB;
    s.game = m.game;
    s.serveA = m.server == Side::A;
    if (match.breakKind) {
        s.breakKind = *match.breakKind == BreakKind::Interval ? BoardState::Break::Interval
                                                              : BoardState::Break::TechnicalTimeout;
        s.breakSecondsLeft = match.breakSecondsLeft;
    }
    s.matchOver = match.matchOver;
    s.canAddPoint = match.canAddPoint;
    s.canNextGame = match.canNextGame;
    s.scheme = match.scheme;
    s.teamA = match.teamA;
    s.teamB = match.teamB;
    s.leftSideA = m.leftSide == Side::A;
    for (int slot = 1; slot < m.game && slot <= MatchState::SlotCount; ++slot)
        s.finishedGames.push_back({m.gameScoreA[slot], m.gameScoreB[slot]});
    const auto party = [](Side side) { return side == Side::A ? BoardState::Party::A : BoardState::Party::B; };
    s.yellowCardsA = match.cardsA.yellow;
    s.yellowCardsB = match.cardsB.yellow;
    s.redCardsA = match.cardsA.red;
    s.redCardsB = match.cardsB.red;
    s.suspended = match.suspended;
    s.suspendedSeconds = match.suspended ? match.suspendedSeconds : 0;
    s.shuttles = match.shuttles;
    if (match.ending) {
        switch (*match.ending) {
        case Ending::Retired: s.ending = BoardState::Ending::Retired; break;
        case Ending::Walkover: s.ending = BoardState::Ending::Walkover; break;
        case Ending::Disqualified: s.ending = BoardState::Ending::Disqualified; break;
        }
        s.endedBy = party(match.endedBy);
    }
    if (match.matchOver)
        s.winner = party(match.matchWinner());
    s.canUndo = match.canUndo;
    s.doubles = match.doubles;
    // A pair lists both names, even one left empty, so the second player
    // keeps its index; a singles side without a name lists none.
    const auto players = [&](const QByteArray& first, const QByteArray& second) {
        if (match.doubles)
            return QByteArrayList{first, second};
        return first.isEmpty() ? QByteArrayList{} : QByteArrayList{first};
    };
    s.playersA = players(match.nameA, match.nameA2);
    s.playersB = players(match.nameB, match.nameB2);
    const auto onCourt = [&](PlayerRef who) {
        return BoardState::Player{who.side == Side::A, match.doubles && who.player == 1 ? 1 : 0};
    };
    s.server = onCourt(match.server);
    s.receiver = onCourt(match.receiver);
    s.serveFromRight = match.serveFromRight;
    return s;
}

// Sent once the event that changed the match has run its course: a burst of
// remote commands read in one go gives one state, not thousands that would
// pile up unsent. Sent only when something the remotes show has changed; a
// proven newcomer gets the whole state on its own (onRemoteLoginChecked).
void ScoreboardWindow::publishState()
{
    if (m_statePublishPending)
        return;
    m_statePublishPending = true;
    QMetaObject::invokeMethod(this, &ScoreboardWindow::sendChangedState, Qt::QueuedConnection);
}

void ScoreboardWindow::sendChangedState()
{
    m_statePublishPending = false;
    const BoardState now = boardState();
    // The pages keep their own last state: they must see the first one too.
    m_webServer->publishState(webStateJson(now));
    if (now == m_publishedState)
        return;
    m_publishedState = now;
    m_remoteServer->sendToProven(wireId(ScoreboardNoticeId::State), encodeBoardState(now));
}

// A remote button runs the very command its shortcut runs, guards included;
// the message's text carries nothing but a note.
void ScoreboardWindow::runRemoteMessage(ClientId, qint32 id, const QByteArray& text)
{
    const std::optional<RemoteCommandId> remote = remoteCommandFromWire(id);
    if (!remote)
        return;
    if (*remote == RemoteCommandId::Note) {
        runGuarded([&] { m_controller->addNote(QString::fromUtf8(text)); });
        return;
    }
    if (const std::optional<BoardCommand> command = commandForRemote(*remote))
        action(*command)->trigger();
}

// ---- menu ------------------------------------------------------------------

void ScoreboardWindow::confirmResetAll()
{
    if (m_platform.askYesNo(this, QStringLiteral("警告"), QStringLiteral("将全部成绩复位?"), MessageIcon::Warning))
        resetMatch();
}

void ScoreboardWindow::openSettings()
{
    m_platform.runSettingsDialog(this, *m_settings, m_programFolder);
    // A code changed in the dialog holds from the next remote that pairs.
    if (m_remoteServer->isListening()) {
        const QByteArray code = pairingCodeOf(*m_settings);
        if (code != m_pairingGate->pairingCode()) {
            m_pairingGate->setPairingCode(code);
            m_pairingGate->forgetDevices();
        }
    }
    // The match first, as its scheme decides the bottom row; then the board.
    m_controller->applySettings();
    applySettings();
    followMatch(m_controller->snapshot());
    // Names changed in the dialog reach the remotes at once.
    publishState();
}

// What a phone in the hall can open: the address the server listens on, or,
// when it listens on all of them, this machine's first address on a network.
// The host name's address is no help there: Debian maps it to 127.0.1.1.
QString ScoreboardWindow::webAddress() const
{
    const QHostAddress bound = m_webServer->serverAddress();
    QString host = bound.toString();
    if (bound == QHostAddress::Any || bound == QHostAddress::AnyIPv4 || bound.isNull()) {
        host = localHostAddress();
        for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) {
                host = address.toString();
                break;
            }
        }
    }
    return QStringLiteral("http://%1:%2/")
        .arg(host.isEmpty() ? QStringLiteral("127.0.0.1") : host)
        .arg(m_webServer->serverPort());
}

// The pairing code stays off the board: the address alone lets anyone watch,
// and only the umpire, who can read the code in 设置, can score.
void ScoreboardWindow::showWebAddress()
{
    if (!m_webServer->isListening()) {
        m_platform.showMessage(this, QStringLiteral("提示"),
            QStringLiteral("网页服务未启动：请在 oru.ini 的 [SYSTEM] 中设置 WebPort，再按 Ctrl+N 启动服务器。"),
            MessageIcon::Warning);
        return;
    }
    if (!m_qrCode->showText(webAddress()))
        return;
    const QSize size(460, 516);
    m_qrCode->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    m_qrCode->raise();
    m_qrCode->show();
    m_qrCodeTimer->start();
}

void ScoreboardWindow::showAbout()
{
    m_platform.showAbout(this, QString::fromLatin1(AboutText));
}

void ScoreboardWindow::openHelp()
{
    const QString path = m_programFolder + QDir::separator() + QString::fromUtf8(HelpFileName);
    if (!QFileInfo::exists(path)) {
        m_platform.showMessage(this, QStringLiteral("提示"), QStringLiteral("帮助文件不存在！"), MessageIcon::Warning);
        return;
    }
    // A desktop with no program for PDF takes nothing; the operator is told
    // where the guide lies, to open it by hand, without holding the board.
    if (!m_platform.openDocument(path))
        m_platform.notify(this, QStringLiteral("提示"),
            QStringLiteral("无法打开帮助文件，请用 PDF 阅读器打开：\n%1").arg(path), MessageIcon::Information);
}
