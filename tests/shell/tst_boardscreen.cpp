#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include "scoreboard/display/boardlabel.h"
#include "scoreboard/display/boardview.h"
#include "scoreboard/shell/qtplatform.h"
#include "scoreboard/shell/scoreboardwindow.h"
#include "scoreboard/shell/screenchoice.h"
#include "tests/support/boardelements.h"
#include "tests/support/programfolder.h"

namespace {

// The real desktop (screens, boxes, dialogs) with a program folder of the
// test's own.
class DesktopWithFolder : public QtPlatform {
public:
    explicit DesktopWithFolder(const QString& folder)
        : m_programFile(folder + QStringLiteral("/qsoru"))
    {
    }
    QString programFilePath() const override { return m_programFile; }

private:
    QString m_programFile;
};

struct SeenBox {
    QRect geometry;
    QString screen;
    QImage picture;
};

// Answers the next modal box or dialog that opens, noting where it stood.
void closeNextModal(SeenBox* seen)
{
    QTimer::singleShot(0, [seen] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) {
            closeNextModal(seen);
            return;
        }
        seen->geometry = box->frameGeometry();
        seen->screen = box->screen() ? box->screen()->name() : QString();
        seen->picture = box->grab().toImage();
        if (auto* dialog = qobject_cast<QDialog*>(box))
            dialog->reject();
        else
            box->close();
    });
}

// The desktop as two people would see it: the board on the projector, the
// box where it opened. For the eye, when SHUTTLEMARK_SHOTS names a folder.
void saveDesktop(QWidget* board, const SeenBox& box, const QString& name)
{
    const QString folder = qEnvironmentVariable("SHUTTLEMARK_SHOTS");
    if (folder.isEmpty())
        return;
    QRect desktop;
    for (const QScreen* s : QGuiApplication::screens())
        desktop |= s->geometry();
    QImage canvas(desktop.size(), QImage::Format_RGB32);
    canvas.fill(QColor(60, 60, 60));
    QPainter painter(&canvas);
    painter.drawPixmap(board->geometry().topLeft(), board->grab());
    painter.drawImage(box.geometry.topLeft(), box.picture);
    painter.end();
    canvas.save(folder + QLatin1Char('/') + name);
}

} // namespace

class TestBoardScreen : public QObject {
    Q_OBJECT
private slots:
    void chosenScreen_data();
    void chosenScreen();
    void boardOnTheProjectorBoxesWithTheOperator_data();
    void boardOnTheProjectorBoxesWithTheOperator();
    void boardOnThePrimaryScreen();
    void adviceAtStartUpOnTheOperatorsScreen();
    void operatorLinesOnTheOperatorsScreen();
    void startUpNoticeOpensOverTheDrawnBoard();
};

void TestBoardScreen::chosenScreen_data()
{
    QTest::addColumn<QByteArray>("choice");
    QTest::addColumn<int>("primary");
    QTest::addColumn<int>("expected");
    QTest::newRow("missing") << QByteArray() << 0 << 0;
    QTest::newRow("primary") << QByteArray("primary") << 1 << 1;
    QTest::newRow("other, primary first") << QByteArray("other") << 0 << 1;
    QTest::newRow("other, primary second") << QByteArray("Other") << 1 << 0;
    QTest::newRow("number") << QByteArray("2") << 0 << 1;
    QTest::newRow("number past the last") << QByteArray("3") << 0 << 0;
    QTest::newRow("zero") << QByteArray("0") << 1 << 1;
    QTest::newRow("name") << QByteArray("HDMI-1") << 0 << 1;
    QTest::newRow("unknown name") << QByteArray("VGA-9") << 0 << 0;
}

void TestBoardScreen::chosenScreen()
{
    QFETCH(QByteArray, choice);
    QFETCH(int, primary);
    QFETCH(int, expected);
    QCOMPARE(chosenScreenIndex(choice, {QStringLiteral("eDP-1"), QStringLiteral("HDMI-1")}, primary), expected);
}

void TestBoardScreen::boardOnTheProjectorBoxesWithTheOperator_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("question") << QStringLiteral("question");
    QTest::newRow("about") << QStringLiteral("about");
    QTest::newRow("settings") << QStringLiteral("settings");
}

void TestBoardScreen::boardOnTheProjectorBoxesWithTheOperator()
{
    QFETCH(QString, box);
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    const QScreen* laptop = QGuiApplication::primaryScreen();
    QCOMPARE(laptop->name(), QStringLiteral("laptop"));
    TestProgramFolder folder;
    folder.writeIni("[SYSTEM]\nFillScreen=1\nBoardScreen=projector\n");
    DesktopWithFolder desktop(folder.dir.path());
    ScoreboardWindow window(desktop);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.geometry(), QRect(1366, 0, 1920, 1080));
    QCOMPARE(window.screen()->name(), QStringLiteral("projector"));
    QCOMPARE(window.findChild<BoardView*>()->scale(), 1920 / 1366.0);

    SeenBox seen;
    closeNextModal(&seen);
    if (box == QLatin1String("question"))
        window.confirmResetAll();
    else if (box == QLatin1String("about"))
        window.showAbout();
    else
        window.openSettings();
    QVERIFY2(laptop->geometry().contains(seen.geometry),
        qPrintable(QStringLiteral("%1 at %2,%3").arg(box).arg(seen.geometry.x()).arg(seen.geometry.y())));
    const QPoint offCentre = seen.geometry.center() - laptop->availableGeometry().center();
    QVERIFY2(qAbs(offCentre.x()) <= 3 && qAbs(offCentre.y()) <= 3,
        qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                       .arg(box)
                       .arg(seen.geometry.x())
                       .arg(seen.geometry.y())
                       .arg(seen.geometry.width())
                       .arg(seen.geometry.height())));
    QCOMPARE(seen.screen, QStringLiteral("laptop"));
    saveDesktop(&window, seen, QStringLiteral("12-two-screens-%1.png").arg(box));
}

// On the operator's own screen a question opens at the board's bottom edge,
// over the operator strip, never over the points, games won or names.
void TestBoardScreen::boardOnThePrimaryScreen()
{
    TestProgramFolder folder;
    folder.writeIni("[SYSTEM]\nFillScreen=1\n");
    DesktopWithFolder desktop(folder.dir.path());
    ScoreboardWindow window(desktop);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.geometry(), QRect(0, 0, 1366, 768));
    SeenBox seen;
    closeNextModal(&seen);
    window.confirmResetAll();
    QVERIFY(window.geometry().contains(seen.geometry));
    QVERIFY(window.geometry().bottom() - seen.geometry.bottom() <= 16);
    saveDesktop(&window, seen, QStringLiteral("12-one-screen-question.png"));
    const BoardElements b(&window);
    for (const QWidget* w : std::initializer_list<const QWidget*>{
             b.S1, b.S2, b.J1, b.j2, b.G_1, b.G_2, b.Term1, b.Term2, b.Person1, b.Person2, b.xm_1, b.xm_2}) {
        const QRect place(w->mapToGlobal(QPoint()), w->size());
        QVERIFY2(!place.intersects(seen.geometry),
            qPrintable(QStringLiteral("%1 under the box at %2,%3 %4x%5")
                           .arg(w->objectName())
                           .arg(seen.geometry.x())
                           .arg(seen.geometry.y())
                           .arg(seen.geometry.width())
                           .arg(seen.geometry.height())));
    }
}

// On the projector the board shows none of the operator's lines: they stand
// on the operator's screen, and go when their moment has passed.
void TestBoardScreen::operatorLinesOnTheOperatorsScreen()
{
    TestProgramFolder folder;
    folder.writeIni("[SYSTEM]\nFillScreen=1\nBoardScreen=projector\n");
    DesktopWithFolder desktop(folder.dir.path());
    ScoreboardWindow window(desktop);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < 21; ++i) {
        window.breaks().end();
        window.run(BoardCommand::PointA);
    }
    auto* panel = window.findChild<QWidget*>(QStringLiteral("OperatorPanel"));
    QVERIFY(panel);
    QVERIFY(panel->isVisible());
    QVERIFY(window.findChild<BoardLabel*>(QStringLiteral("lbl_NextGame"))->isHidden());
    QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("op_NextGame"))->text(), QStringLiteral("按 Ctrl+J 进入下一局"));
    QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(panel->frameGeometry()));
    QCOMPARE(panel->screen()->name(), QStringLiteral("laptop"));
    window.run(BoardCommand::NextGame);
    QVERIFY(panel->isHidden());
}

// A stored match no game can reach is told in a notice, and the notice waits
// for the board: raised while the window is not yet on the screen, it opens
// only once the board has been drawn, never over an empty screen.
void TestBoardScreen::startUpNoticeOpensOverTheDrawnBoard()
{
    TestProgramFolder folder;
    folder.writeIni("[SYS]\nGame=9\n[SYSTEM]\nFillScreen=1\n");
    DesktopWithFolder desktop(folder.dir.path());
    ScoreboardWindow window(desktop);
    const auto visibleBox = [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                return box;
        }
        return static_cast<QMessageBox*>(nullptr);
    };
    // The event loop runs before the board is shown, as it may at start-up
    // while the desktop maps the window.
    QTest::qWait(200);
    QVERIFY(!visibleBox());

    struct PaintSeen : QObject {
        bool painted = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            painted = painted || event->type() == QEvent::Paint;
            return false;
        }
    } board;
    window.findChild<BoardView*>()->installEventFilter(&board);
    bool paintedFirst = false;
    QMessageBox* notice = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        if (!window.isVisible())
            window.show();
        notice = visibleBox();
        if (notice)
            paintedFirst = board.painted;
        return notice != nullptr;
    }));
    QVERIFY(paintedFirst);
    QVERIFY(notice->text().contains(QStringLiteral("Game")));
    notice->close();
}

// The designed board on the projector, which the design was not drawn for:
// the advice goes to the operator's screen, and the board does not wait for
// it to be read.
void TestBoardScreen::adviceAtStartUpOnTheOperatorsScreen()
{
    TestProgramFolder folder;
    folder.writeIni("[SYSTEM]\nBoardScreen=other\n");
    DesktopWithFolder desktop(folder.dir.path());
    // Left to itself, a box without a window opens where the mouse is.
    QCursor::setPos(QGuiApplication::screens().at(1)->geometry().center());
    // A modal box would hold the constructor; this closes it and says so.
    bool modalSeen = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&modalSeen] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modalSeen = true;
            modal->close();
        }
    });
    watch.start(0);
    ScoreboardWindow window(desktop);
    window.show();
    QMessageBox* advice = nullptr;
    QVERIFY(QTest::qWaitFor([&advice] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                advice = box;
        }
        return advice != nullptr;
    }));
    QCursor::setPos(0, 0);
    QVERIFY(!modalSeen);
    QCOMPARE(advice->windowModality(), Qt::NonModal);
    QVERIFY(advice->text().contains(QStringLiteral("1366*768")));
    QCOMPARE(advice->screen()->name(), QStringLiteral("laptop"));
    QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(advice->frameGeometry()));
    QCOMPARE(window.geometry(), QRect(1366, 0, 1366, 768));
    // Closed, it is gone: notices do not pile up in memory.
    QPointer<QMessageBox> closed(advice);
    advice->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(!closed);
}

QTEST_MAIN(TestBoardScreen)
#include "tst_boardscreen.moc"
