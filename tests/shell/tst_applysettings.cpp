/*
 * Checks that the scoreboard window applies its settings file: texts, colours, fonts, logos,
 * name-box widths and the serve lights, and that confirming the settings dialog without a change
 * leaves board and file as they were. Each test writes an ini into a TestProgramFolder before
 * building a Run, whose FakePlatform takes the screen size and folder path and whose
 * ScoreboardWindow is built on that platform, so the file is read when the window is made. Board
 * widgets are reached through BoardElements, and menu commands are fired by their object names.
 * Dialog tests set platform.settingsDialog to a callback that edits the SettingsFile when the
 * window opens its settings, after which the window applies the file again.
 */
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "scoreboard/display/boardlabel.h"
#include "scoreboard/display/boardview.h"
#include "scoreboard/display/roundedpanel.h"
#include "scoreboard/display/servelight.h"
#include "scoreboard/settings/boardscreensettings.h"
#include "scoreboard/settings/boardsettings.h"
#include "scoreboard/settings/settingsfile.h"
#include "scoreboard/settings_dialog/settingsdialog.h"
#include "scoreboard/settings_dialog/settingsdialogservices.h"
#include "scoreboard/shell/scoreboardwindow.h"
#include "scoreboard/timing/countdownlabel.h"
#include "tests/support/boardelements.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/programfolder.h"
#include "ui/gradientseparator.h"

namespace {

// Members are built in declaration order, so the platform exists before the window's constructor
// receives it. The default 1366x768 screen is the width logoSizes computes with.
struct Run {
    explicit Run(const TestProgramFolder& folder, QSize screen = QSize(1366, 768))
        : platform(screen, folder.dir.path())
        , window(platform)
    {
    }
    // Builds a new BoardElements over the window on each call.
    BoardElements b() const { return BoardElements(&window); }
    FakePlatform platform;
    ScoreboardWindow window;
};

// The operator at the dialog touches nothing; no box is ever asked for.
class UntouchedServices : public SettingsDialogServices {
public:
    // Every chooser answers with nothing, so a dialog run with these services saves only what its
    // own fields already hold.
    std::optional<FontSpec> chooseFont(QWidget*, const FontSpec&) override { return std::nullopt; }
    QString choosePicture(QWidget*, const QString&) override { return {}; }
    std::optional<QColor> chooseColor(QWidget*, const QColor&) override { return std::nullopt; }
    void showError(QWidget*, const QString& text) override { errors << text; }
    // Collects showError texts instead of showing them; stays empty unless the dialog reports an
    // error.
    QStringList errors;
};

// The command must name an existing QAction child of the window; findChild returns null for any
// other name.
void trigger(ScoreboardWindow& window, const char* command, int times = 1)
{
    QAction* action = window.findChild<QAction*>(QLatin1String(command));
    for (int i = 0; i < times; ++i)
        action->trigger();
}

// The smallest rectangle holding every pixel that differs; empty for equal
// pictures of one size.
QRect changedArea(const QImage& a, const QImage& b)
{
    // Both pictures are brought to RGB32 so pixels compare as plain values, whatever format the
    // grab used.
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    QRect area;
    // Loops over the first picture's size only; the caller compares both sizes first. Each
    // differing pixel is united into the rectangle, and an empty QRect united with a pixel becomes
    // that pixel.
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            if (first.pixel(x, y) != second.pixel(x, y))
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

// Qt anti-aliases the first few drawings of a huge glyph a shade differently
// from the later ones, which come from its glyph cache; a picture of the
// board is taken once two drawings in a row agree.
QImage settledGrab(QWidget& widget)
{
    QImage last = widget.grab().toImage();
    // At most five more grabs; if none settles, the last one is returned anyway.
    for (int i = 0; i < 5; ++i) {
        const QImage next = widget.grab().toImage();
        if (next == last)
            break;
        last = next;
    }
    return last;
}

// A 40x20 solid blue picture saved in the given format whatever the file's extension, so names and
// contents can disagree.
void writePicture(const QString& path, const char* format)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(path, format));
}

} // namespace

class TestApplySettings : public QObject {
    Q_OBJECT
private slots:
    void textsColoursAndFontsFromTheFile();
    void showModeOtherThanZeroShowsLogos_data();
    void showModeOtherThanZeroShowsLogos();
    void logosLoadByExtension();
    void logoSizes();
    void nameBoxesFitTheWiderName_data();
    void nameBoxesFitTheWiderName();
    void overlongNameShrinksIntoTheRow();
    void firstServeFollowsTheGameParity();
    void settingsDialogMovesTheServeOnlyForANewFirstServer();
    void settingsDialogIsFollowedByApplyingTheFile();
    void untouchedDialogLeavesTheBoardAsItWas_data();
    void untouchedDialogLeavesTheBoardAsItWas();
    void starterFileIsReadable();
    void starterFileHoldsEveryKeyTheDialogWrites();
};

void TestApplySettings::textsColoursAndFontsFromTheFile()
{
    TestProgramFolder folder;
    // Covers the colour forms $FF, 0xff0000, a word and decimal. The checks show colours are read
    // as BGR integers: $FF gives red, 0xff0000 blue, 65280 green and 16777215 white.
    folder.writeIni("[SYS]\nTitle=  \"全国锦标赛\"  \nTerm1=北京\nTerm2=上海\nname1=李\nname2=王五\n"
                    "MatchName=男单决赛\nCOLOR=$FF\nCOLOR_score=0xff0000\nCOLOR_Win=junk\n"
                    "COLOR_Pause=65280\nCOLOR_T=16777215\nCOLOR_FQQ=1\nCOLOR_GameBack_B=0\n"
                    "[Font]\nTitle_FontName=楷体\nTitle_FontColor=65535\nTitle_FontStyle=[fsBold,fsItalic]\n"
                    "Person1_FontSize=30\npnl_end_FontColor=255\n");
    Run run(folder);
    const BoardElements b = run.b();
    // The spaces and quotes around the title value are stripped.
    QCOMPARE(b.lbl_title->text(), QStringLiteral("全国锦标赛"));
    QCOMPARE(b.Term1->text(), QStringLiteral("北京"));
    QCOMPARE(b.Term2->text(), QStringLiteral("上海"));
    QCOMPARE(b.Person1->text(), QStringLiteral("李"));
    QCOMPARE(b.Person2->text(), QStringLiteral("王五"));
    QCOMPARE(b.xm_1->text(), QStringLiteral("李"));
    QCOMPARE(b.lbl_MatchName->text(), QStringLiteral("男单决赛"));
    const QColor red(255, 0, 0);
    QCOMPARE(run.window.palette().color(QPalette::Window), red);
    QCOMPARE(b.Panel_bottom->palette().color(QPalette::Window), red);
    QCOMPARE(b.Panel_Timer->palette().color(QPalette::Window), red);
    QCOMPARE(b.pnl_end->backgroundColor(), red);
    QCOMPARE(b.Separator->baseColor(), red);
    QCOMPARE(b.S2->textColor(), QColor(0, 0, 255));
    QCOMPARE(run.window.findChild<BoardView*>()->winnerColor(), QColor(0, 128, 0)); // a word reads as the default
    QCOMPARE(b.timer->fontColor(), QColor(0, 255, 0));
    QCOMPARE(b.timer->standColor(), QColor(0, 255, 0));
    QCOMPARE(b.timer->timeUpColor(), QColor(0, 255, 0));
    QCOMPARE(b.lbl_T2->textColor(), QColor(255, 255, 255));
    QCOMPARE(b.Light2->brightTone(), QColor(0, 0, 255));
    QCOMPARE(b.G_2->backgroundColor(), QColor(0, 0, 0));
    QCOMPARE(b.lbl_title->font().family(), QStringLiteral("楷体"));
    QVERIFY(b.lbl_title->font().bold() && b.lbl_title->font().italic());
    // Point sizes become pixels at four thirds, as at 96 dpi: 12 pt gives 16 px, 30 pt gives 40 px
    // and 9 pt gives 12 px.
    QCOMPARE(b.lbl_title->font().pixelSize(), 16); // the title's own 12 pt default
    QCOMPARE(b.lbl_title->textColor(), QColor(255, 255, 0));
    QCOMPARE(b.Person2->font().pixelSize(), 40); // 30 pt, copied from Person1
    QCOMPARE(b.Term2->font().pixelSize(), 12); // 9 pt default
    // pnl_end takes its text colour from pnl_end_FontColor=255, red in BGR, and keeps its default
    // text.
    QCOMPARE(b.pnl_end->textColor(), QColor(255, 0, 0));
    QCOMPARE(b.pnl_end->text(), QStringLiteral("比赛结束"));
    // None of the odd values, the junk colour included, raises a message.
    QVERIFY(run.platform.messages.isEmpty());
}

void TestApplySettings::showModeOtherThanZeroShowsLogos_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::newRow("1") << QByteArray("1");
    // A negative mode counts as not zero, the same as 1.
    QTest::newRow("-1") << QByteArray("-1");
}

void TestApplySettings::showModeOtherThanZeroShowsLogos()
{
    QFETCH(QByteArray, mode);
    TestProgramFolder folder;
    folder.writeIni("[SYS]\nShowMode=" + mode + "\nTerm1=队\n");
    Run run(folder);
    // In logo mode the Term labels show fixed texts, ignoring the file's Term1, and the player
    // names are hidden.
    QCOMPARE(run.b().Term1->text(), QStringLiteral("姓名1"));
    QCOMPARE(run.b().Term2->text(), QStringLiteral("姓名2"));
    QVERIFY(run.b().Person1->isHidden() && run.b().Person2->isHidden());
    QVERIFY(!run.b().Img1->isHidden() && !run.b().Img2->isHidden());
}

void TestApplySettings::logosLoadByExtension()
{
    TestProgramFolder folder;
    writePicture(folder.path(QStringLiteral("a.png")), "PNG");
    writePicture(folder.path(QStringLiteral("b.jpeg")), "JPEG");
    // Only the last extension counts, and it is BMP.
    writePicture(folder.path(QStringLiteral("c.gif.bmp")), "BMP");
    // Both copies hold PNG bytes, one under a .gif name and one under a .jpg name.
    QFile::copy(folder.path(QStringLiteral("a.png")), folder.path(QStringLiteral("d.gif")));
    QFile::copy(folder.path(QStringLiteral("a.png")), folder.path(QStringLiteral("e.jpg"))); // PNG bytes, JPEG name

    struct Case {
        QByteArray logo1;
        QByteArray logo2;
        bool shown1;
        bool shown2;
        QString message;
    };
    const QString dir = folder.dir.path();
    // Each case gives the two logo values, whether each logo shows, and the start of the one
    // expected message or none. A missing file or an empty value hides the logo silently.
    const QList<Case> cases{
        {"a.png", (dir + "/b.jpeg").toLocal8Bit(), true, true, {}},
        {"c.gif.bmp", "missing.png", true, false, {}},
        {"", "nofolder/a.png", false, false, {}}, // a folder part is used as it stands
        {"d.gif", "a.png", false, true,
            QStringLiteral(
                "加载队标1图片失败。错误信息为：UnsupportedPictureTypeUnknown picture file extension (.gif)")},
        {"a.png", "e.jpg", true, false, QStringLiteral("加载队标2图片失败。错误信息为：PictureReadError")},
    };
    for (const Case& c : cases) {
        // The ini is rewritten before each Run, so each case starts a new window on its own file.
        folder.writeIni("[SYS]\nlogo1=" + c.logo1 + "\nlogo2=" + c.logo2 + "\n");
        Run run(folder);
        const BoardElements b = run.b();
        // A side's top and bottom logos show or hide together.
        QCOMPARE(!b.Img1->pixmap().isNull(), c.shown1);
        QCOMPARE(!b.Img_Bottom1->pixmap().isNull(), c.shown1);
        QCOMPARE(!b.Img2->pixmap().isNull(), c.shown2);
        QCOMPARE(!b.Img_Bottom2->pixmap().isNull(), c.shown2);
        const QStringList texts = run.platform.messageTexts();
        if (c.message.isEmpty()) {
            QCOMPARE(texts, QStringList());
        } else {
            QCOMPARE(texts.size(), 1);
            // Only the start of the message is fixed; what follows may vary.
            QVERIFY2(texts[0].startsWith(c.message), qPrintable(texts[0]));
        }
    }
}

void TestApplySettings::logoSizes()
{
    TestProgramFolder folder;
    folder.writeIni("[SYS]\nimage_W=300\n");
    Run run(folder);
    const BoardElements b = run.b();
    QCOMPARE(b.Img1->width(), 300);
    QCOMPARE(b.Img2->width(), 300);
    // The right logo ends 17 px from the screen's right edge: 1366 - 17 - 300 = 1049.
    QCOMPARE(b.Img2->x(), 1366 - 17 - 300);
    // Bottom logos take 26/140 of the width in integer maths: 26 * 300 / 140 = 55.
    QCOMPARE(b.Img_Bottom1->width(), 26 * 300 / 140);
    QCOMPARE(b.Img_Bottom2->width(), 26 * 300 / 140);
}

void TestApplySettings::nameBoxesFitTheWiderName_data()
{
    QTest::addColumn<QByteArray>("name1");
    QTest::addColumn<QByteArray>("name2");
    QTest::addColumn<QString>("sizedFor");
    // Nine bytes each in UTF-8, but the Latin name is drawn the wider.
    QTest::newRow("Latin against Chinese") << QByteArray("Ratchanok") << QByteArray("王祉怡") << "Ratchanok";
    QTest::newRow("Chinese against Latin") << QByteArray("王祉怡") << QByteArray("Ratchanok") << "Ratchanok";
    QTest::newRow("one character against two") << QByteArray("李") << QByteArray("王五") << "王五";
    QTest::newRow("two against one") << QByteArray("王五") << QByteArray("李") << "王五";
    // On a tie in drawn width, name2 is the one sized for.
    QTest::newRow("equal drawn width: sized for name2") << QByteArray("李四") << QByteArray("王五") << "王五";
    QTest::newRow("doubles pair") << QByteArray("CHEN Qingchen / JIA Yifan") << QByteArray("林丹")
                                  << "CHEN Qingchen / JIA Yifan";
}

// Both boxes take the wider name as drawn, and that name fits its box whole.
void TestApplySettings::nameBoxesFitTheWiderName()
{
    QFETCH(QByteArray, name1);
    QFETCH(QByteArray, name2);
    QFETCH(QString, sizedFor);
    TestProgramFolder folder;
    folder.writeIni("[SYS]\nname1=" + name1 + "\nname2=" + name2 + "\n");
    Run run(folder);
    const BoardElements b = run.b();
    // lbl_test holds the chosen name padded with two spaces each side, and its width sets both
    // name boxes.
    QCOMPARE(b.lbl_test->text(), QStringLiteral("  ") + sizedFor + QStringLiteral("  "));
    QCOMPARE(b.xm_1->width(), b.lbl_test->width());
    QCOMPARE(b.xm_2->width(), b.lbl_test->width());
    // Both names are measured with xm_1's font, which the boxes share.
    const QFontMetricsF metrics(b.xm_1->font());
    for (const QString& name : {b.xm_1->text(), b.xm_2->text()})
        QVERIFY2(metrics.horizontalAdvance(name) <= b.xm_1->width(), qPrintable(name));
    // The group still starts inside the bottom row.
    QVERIFY(b.Img_Bottom1->x() >= 0);
}

// A name longer than the bottom row has room for gets the room and shrinks
// into it; the group stays inside the row.
void TestApplySettings::overlongNameShrinksIntoTheRow()
{
    TestProgramFolder folder;
    // 120 W characters, far wider than the bottom row.
    folder.writeIni("[SYS]\nname1=" + QByteArray(120, 'W') + "\nname2=李\n");
    Run run(folder);
    const BoardElements b = run.b();
    QVERIFY(b.xm_1->fitToBox());
    // xm_1 narrower than lbl_test shows the box was capped below the name's full width.
    QVERIFY(b.xm_1->width() < b.lbl_test->width());
    // Both name boxes keep one width.
    QCOMPARE(b.xm_2->width(), b.xm_1->width());
    // The separator stays within Panel_bottom at both ends.
    QVERIFY(b.Separator->x() >= 0);
    QVERIFY(b.Separator->x() + b.Separator->width() <= b.Panel_bottom->width());
}

void TestApplySettings::firstServeFollowsTheGameParity()
{
    struct Case {
        QByteArray fqq;
        int game;
        bool aServes;
    };
    // FQQat1=1 gives A the first serve in odd games and B in even; 0 is the reverse; 2 in game 3
    // gives A, as 1 would.
    for (const Case& c :
        {Case{"1", 1, true}, Case{"1", 2, false}, Case{"0", 1, false}, Case{"0", 2, true}, Case{"2", 3, true}}) {
        TestProgramFolder folder;
        folder.writeIni("[SYS]\nFQQat1=" + c.fqq + "\nGame=" + QByteArray::number(c.game) + "\n");
        Run run(folder);
        QCOMPARE(run.b().Light1->isHidden(), !c.aServes);
        QCOMPARE(run.b().Light2->isHidden(), c.aServes);
    }
}

// Mid-game the dialog leaves the serve where the rally put it; only a new
// first server sets it from the game's parity.
void TestApplySettings::settingsDialogMovesTheServeOnlyForANewFirstServer()
{
    struct Case {
        QByteArray storedBefore;
        QByteArray storedByDialog;
        const char* scorer;
        bool aServesAfter;
    };
    // In game 2 the side that did not serve first in game 1 starts serving.
    for (const Case& c : {Case{"1", "1", "Act_A_inc", true}, Case{"0", "0", "Act_B_inc", false},
             Case{"1", "0", "Act_B_inc", true}, Case{"0", "1", "Act_A_inc", false}}) {
        TestProgramFolder folder;
        folder.writeIni("[SYS]\nGame=2\nFQQat1=" + c.storedBefore + "\n");
        Run run(folder);
        // A point for the scorer moves the serve to that side before the dialog opens.
        run.window.findChild<QAction*>(QLatin1String(c.scorer))->trigger();
        // The callback writes FQQat1 into the file when openSettings runs the dialog.
        run.platform.settingsDialog = [&c](SettingsFile& file) { file.writeString("SYS", "FQQat1", c.storedByDialog); };
        run.window.openSettings();
        // Case 1,1 keeps the first server, so the serve stays with A, who scored. Case 1,0 makes B
        // first server, so game 2's parity gives A the serve although B scored.
        QCOMPARE(run.window.matchState().server, c.aServesAfter ? Side::A : Side::B);
        QCOMPARE(run.b().Light1->isHidden(), !c.aServesAfter);
        QCOMPARE(run.b().Light2->isHidden(), c.aServesAfter);
    }
}

void TestApplySettings::settingsDialogIsFollowedByApplyingTheFile()
{
    TestProgramFolder folder;
    // Game 1 went to A and game 2 to B, so A[1] and B[2] are painted in COLOR_Win, 255, red in
    // BGR.
    folder.writeIni("[SYS]\nGame=3\nScore_Game1A=21\nScore_Game2B=21\nCOLOR_Win=255\n");
    Run run(folder);
    QCOMPARE(run.b().A[1]->backgroundColor(), QColor(255, 0, 0));
    run.platform.settingsDialog = [](SettingsFile& file) {
        file.writeString("SYS", "Title", "决赛");
        file.writeInteger("SYS", "COLOR_Win", 65280);
    };
    // The dialog is reached through the popup menu's N_set action.
    run.window.findChild<QMenu*>(QStringLiteral("PopupMenu1"))->findChild<QAction*>(QStringLiteral("N_set"))->trigger();
    // settingsDialogRuns counts how many times the callback ran.
    QCOMPARE(run.platform.settingsDialogRuns, 1);
    QCOMPARE(run.b().lbl_title->text(), QStringLiteral("决赛"));
    QCOMPARE(run.b().A[1]->backgroundColor(), QColor(0, 255, 0)); // refreshed at once
    QCOMPARE(run.b().B[2]->backgroundColor(), QColor(0, 255, 0));
    // Applying the file again keeps the game number.
    QCOMPARE(run.window.matchState().game, 3);
}

void TestApplySettings::untouchedDialogLeavesTheBoardAsItWas_data()
{
    QTest::addColumn<QString>("starter");
    QTest::newRow("fresh folder") << QString();
    QTest::newRow("starter file") << QStringLiteral(SHUTTLEMARK_SOURCE_DIR "/data/oru.ini");
}

// The board mid-match (a finished game each way, a rally on, the serve
// moved by it) is grabbed before and after the real dialog is confirmed
// without a change; any colour, font, place or light it moved shows here.
void TestApplySettings::untouchedDialogLeavesTheBoardAsItWas()
{
    QFETCH(QString, starter);
    TestProgramFolder folder;
    // QFile::copy fails if the target exists, so the ini must not have been written into this
    // folder yet.
    if (!starter.isEmpty())
        QVERIFY(QFile::copy(starter, folder.path()));
    Run run(folder);
    run.window.show();
    // 21-15 and 15-21, each with its technical timeout ended, then 2-3.
    for (const char* side : {"Act_A_inc", "Act_B_inc"}) {
        // side[4] is the letter after "Act_", so other is the opposite side's action.
        const char* other = side[4] == 'A' ? "Act_B_inc" : "Act_A_inc";
        trigger(run.window, other, 10);
        trigger(run.window, side, 11);
        // The technical timeout falls at 11-10, when the leading side reaches 11.
        trigger(run.window, "Action_TechPause");
        trigger(run.window, other, 5);
        trigger(run.window, side, 10);
        trigger(run.window, "Action_NextJu");
        trigger(run.window, "Action_rest");
    }
    // B scores three, then A two, so the last rally moves the serve to A at 2-3.
    trigger(run.window, "Act_B_inc", 3);
    trigger(run.window, "Act_A_inc", 2);
    QCOMPARE(run.window.matchState().game, 3);
    // Taken only once the picture has settled.
    const QImage before = settledGrab(run.window);

    UntouchedServices services;
    // Runs the real dialog on the file and clicks its button named "text", which must accept
    // without any change.
    run.platform.settingsDialog = [&](SettingsFile& file) {
        SettingsDialog dialog(file, folder.dir.path() + '/', services);
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("text")), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    };
    run.window.openSettings();
    QVERIFY(services.errors.isEmpty());
    // Shows the dialog did save its values, so an unchanged board is not because nothing was
    // written.
    QVERIFY(folder.ini().contains("COLOR_GameScore="));
    const QImage after = settledGrab(run.window);

    // Equal sizes let changedArea loop over the first picture alone.
    QCOMPARE(after.size(), before.size());
    const QRect changed = changedArea(before, after);
    QVERIFY2(changed.isEmpty(),
        qPrintable(QStringLiteral("the untouched dialog changed the board in %1,%2 %3x%4")
                       .arg(changed.x())
                       .arg(changed.y())
                       .arg(changed.width())
                       .arg(changed.height())));
}

void TestApplySettings::starterFileIsReadable()
{
    const SettingsFile starter(QStringLiteral(SHUTTLEMARK_SOURCE_DIR "/data/oru.ini"));
    const BoardSettings s = loadBoardSettings(starter);
    QCOMPARE(s.title, QByteArray("羽毛球比赛"));
    // A fresh installation fills whatever screen the hall has.
    QVERIFY(loadBoardScreenSettings(starter).fillScreen);
    QCOMPARE(loadBoardScreenSettings(starter).screen, QByteArray("primary"));
    // Every text must stand out from the background, or nobody can read it.
    for (const FontSpec& font : {s.titleFont, s.teamFont, s.playerFont, s.bannerFont}) {
        QVERIFY(font.color != s.backgroundColor);
        QVERIFY(font.size >= 30);
    }
}

// Confirming the dialog untouched on the starter file changes no byte: the
// file already holds every key the dialog writes, at the value it shows.
void TestApplySettings::starterFileHoldsEveryKeyTheDialogWrites()
{
    TestProgramFolder folder;
    QVERIFY(QFile::copy(QStringLiteral(SHUTTLEMARK_SOURCE_DIR "/data/oru.ini"), folder.path()));
    // QFile::copy keeps the source's permissions, which may lack write access; owner read and
    // write let the dialog save.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner);
    // The exact bytes before the dialog, for a byte-wise comparison.
    const QByteArray starter = folder.ini();
    SettingsFile settings(folder.path());
    UntouchedServices services;
    SettingsDialog dialog(settings, folder.dir.path() + '/', services);
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("text")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(services.errors.isEmpty());
    // But for the pairing code the dialog makes on opening: no two halls may
    // share one, so the starter file holds none.
    const QByteArray code = "PairingCode=" + settings.readString("SYSTEM", "PairingCode", "") + '\n';
    QByteArray after = folder.ini();
    // The code line appears once; removing it must give back the starter bytes exactly.
    QCOMPARE(after.count(code), 1);
    QCOMPARE(after.replace(code, ""), starter);
}

QTEST_MAIN(TestApplySettings)
#include "tst_applysettings.moc"
