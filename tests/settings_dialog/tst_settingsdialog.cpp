/*
 * Tests the settings dialog with Qt Test against a real settings file in a temporary folder that
 * each test gets fresh. Each test writes a fixture or leaves the file absent, opens a SettingsFile
 * on it and builds a SettingsDialog with FakeServices. FakeServices answers the font, picture and
 * colour boxes and the error messages, and records what each was offered. The test then drives
 * controls found by object name, confirms with the button named "text" or cancels, and compares
 * the file's bytes or the values that readers take from it. FileWriteCounter uses inotify on the
 * folder to check that a confirm replaces the file at most once, and each data-driven test pairs a
 * _data slot with its rows.
 */
#include "scoreboard/display/boardlabel.h"
#include "scoreboard/display/boardview.h"
#include "scoreboard/settings/boardsettings.h"
#include "scoreboard/settings/fontspec.h"
#include "scoreboard/settings/remotelinksettings.h"
#include "scoreboard/settings/settingsfile.h"
#include "scoreboard/settings_dialog/coloredit.h"
#include "scoreboard/settings_dialog/fontchooserdialog.h"
#include "scoreboard/settings_dialog/settingsdialog.h"
#include "scoreboard/settings_dialog/settingsdialogservices.h"
#include "tests/support/filesizelimit.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

#include <sys/inotify.h>
#include <unistd.h>

// Registers the types so that addColumn and QFETCH can carry FontSpec and Setting values through a
// test's rows.
Q_DECLARE_METATYPE(FontSpec)
Q_DECLARE_METATYPE(Setting)

char* toString(const FontSpec& font)
{
    // QCOMPARE prints two unequal FontSpec values through this overload: the name, the size, the
    // colour as a signed number and the style text, separated by spaces.
    return QTest::toString(font.name + ' ' + QByteArray::number(font.size) + ' ' + QByteArray::number(font.color) + ' '
        + fontStyleToText(font.style));
}

namespace {

// Answers the dialog's boxes as told and remembers what it was asked.
class FakeServices : public SettingsDialogServices {
public:
    // Records the font handed in and returns the preset answer. When fontAnswer is left empty, the
    // dialog sees a cancelled box.
    std::optional<FontSpec> chooseFont(QWidget*, const FontSpec& current) override
    {
        fontsOffered.append(current);
        return fontAnswer;
    }
    // Records the folder the picture box would open in. It returns pictureAnswer, which is an
    // empty string unless a test sets one.
    QString choosePicture(QWidget*, const QString& startFolder) override
    {
        pictureFolders.append(startFolder);
        return pictureAnswer;
    }
    // Records the colour handed to the custom-colour box. An unset colorAnswer acts as a cancelled
    // box.
    std::optional<QColor> chooseColor(QWidget*, const QColor& current) override
    {
        colorsOffered.append(current);
        return colorAnswer;
    }
    // Every error box is kept, so a test can check both how many were shown and their exact text.
    void showError(QWidget*, const QString& text) override { errors.append(text); }

    // Preset answers, set before the dialog is built; tests that never open a box leave them
    // empty.
    std::optional<FontSpec> fontAnswer;
    QString pictureAnswer;
    std::optional<QColor> colorAnswer;
    // What each box was handed, in call order. This lets a test check, for example, that a second
    // opening of the font box is offered the pending font rather than the stored one.
    QList<FontSpec> fontsOffered;
    QStringList pictureFolders;
    QList<QColor> colorsOffered;
    QStringList errors;
};

// Counts the writes of one file as the kernel reports them for its folder:
// a rename onto its name (an atomic replace) or a close after writing it in
// place. Two writes for one command are two moments at which a power cut
// leaves a file the operator never asked for.
class FileWriteCounter {
public:
    // Keeps only the file name, because events from a watch on a folder name the entry relative to
    // that folder. Watching the folder instead of the file is what lets an atomic replace show up
    // as IN_MOVED_TO onto this name.
    explicit FileWriteCounter(const QString& path)
        : m_name(QFile::encodeName(QFileInfo(path).fileName()))
        , m_watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        // If either inotify_init1 or the watch fails, the descriptor ends at -1. isWatching then
        // reports false, and the tests QVERIFY it, so zero writes are never counted on a dead
        // watch.
        if (m_watch >= 0 && ::inotify_add_watch(m_watch, folder.constData(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
            ::close(m_watch);
            m_watch = -1;
        }
    }
    ~FileWriteCounter()
    {
        if (m_watch >= 0)
            ::close(m_watch);
    }
    // Copying is forbidden because two copies would close the same descriptor twice.
    FileWriteCounter(const FileWriteCounter&) = delete;
    FileWriteCounter& operator=(const FileWriteCounter&) = delete;

    bool isWatching() const { return m_watch >= 0; }

    // The writes since the last call. The kernel queues an event within the
    // call that caused it, so everything done before this call is counted.
    int takeWrites()
    {
        int writes = 0;
        // The buffer is aligned for inotify_event so that records can be read through a cast in
        // place. One read may return several records back to back.
        alignas(inotify_event) char buffer[16384];
        ssize_t size;
        // With IN_NONBLOCK, read returns -1 once the queue is drained, which ends the loop instead
        // of blocking. On a descriptor of -1 the read fails at once and the count is 0.
        while ((size = ::read(m_watch, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Records with len 0 are about the folder itself and carry no name. The name is
                // NUL-padded up to len, so the comparison with the C string stops at its first
                // NUL.
                if (event->len > 0 && m_name == event->name)
                    ++writes;
                // Each record is the fixed header followed by len bytes of name, so adding both
                // reaches the next record.
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
        return writes;
    }

private:
    QByteArray m_name;
    int m_watch;
};

// Every key with a value of its own, so a key stored from the wrong control
// shows up as a changed line.
const QByteArray fullFile = "; written by hand\r\n"
                            "[SYS]\r\n"
                            "Game=2\r\n"
                            "IP=192.168.1.20\r\n"
                            "End=比赛结束啦\r\n"
                            "MatchName=男子单打 决赛\r\n"
                            "Title=第十届 羽毛球公开赛\r\n"
                            "Term1=北京队\r\n"
                            "Term2=上海队\r\n"
                            "ShowMode=1\r\n"
                            "name1=林丹\r\n"
                            "name2=李宗伟\r\n"
                            "name1b=谌龙\r\n"
                            "name2b=傅海峰\r\n"
                            "Doubles=1\r\n"
                            "logo1=flag1.png\r\n"
                            "logo2=C:\\logos\\flag2.png\r\n"
                            "mode=0\r\n"
                            "COLOR=1\r\n"
                            "COLOR_Game=2\r\n"
                            "COLOR_Win=3\r\n"
                            "COLOR_score=4\r\n"
                            "COLOR_FQQ=5\r\n"
                            "COLOR_GameNo=6\r\n"
                            "COLOR_GameScore=7\r\n"
                            "COLOR_GameColor_B=8\r\n"
                            "COLOR_GameBack_B=9\r\n"
                            "COLOR_Separator1=-16777201\r\n"
                            "COLOR_Pause=10\r\n"
                            "COLOR_T=11\r\n"
                            "image_W=300\r\n"
                            "FQQat1=1\r\n"
                            "Score_Game1A=21\r\n"
                            "[SYSTEM]\r\n"
                            "IP=192.168.1.20\r\n"
                            "Scoring=5x11\r\n"
                            "PairingCode=024680\r\n"
                            "[Font]\r\n"
                            "Title_FontName=黑体\r\n";

// What the board shows on an empty file, written back: the dialog offers
// the board's own defaults. <code> stands for the pairing code made on opening.
const QByteArray freshDefaults = "[SYSTEM]\n"
                                 "PairingCode=<code>\n"
                                 "Scoring=3x21\n"
                                 "[SYS]\n"
                                 "IP=\n"
                                 "End=比赛结束\n"
                                 "MatchName=\n"
                                 "Title=标  题\n"
                                 "Term1=参赛队1\n"
                                 "Term2=参赛队2\n"
                                 "ShowMode=0\n"
                                 "name1=姓名1\n"
                                 "name2=姓名2\n"
                                 "name1b=\n"
                                 "name2b=\n"
                                 "Doubles=0\n"
                                 "logo1=\n"
                                 "logo2=\n"
                                 "mode=0\n"
                                 "COLOR=0\n"
                                 "COLOR_Game=65535\n"
                                 "COLOR_Win=32768\n"
                                 "COLOR_score=65280\n"
                                 "COLOR_FQQ=4\n"
                                 "COLOR_GameNo=16777215\n"
                                 "COLOR_GameScore=16777215\n"
                                 "COLOR_GameColor_B=0\n"
                                 "COLOR_GameBack_B=16777215\n"
                                 "COLOR_Separator1=-16777190\n"
                                 "COLOR_Pause=255\n"
                                 "COLOR_T=65535\n"
                                 "image_W=228\n"
                                 "FQQat1=1\n";

// Opening with WriteOnly truncates any earlier file. Any failure stops the whole run through
// qFatal, so no test ever runs against a half-written fixture.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
}

// An absent or unreadable file yields the marker text, so a byte comparison fails visibly instead
// of matching an expected empty file.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

// Searches recursively by object name. A missing control aborts the run with the class and name in
// the message, rather than handing a null pointer to the test.
template <typename T> T* child(const QObject& parent, const char* name)
{
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return found;
}

// The file as expected, the code the dialog shows in place of <code>.
QByteArray withShownCode(QByteArray expected, const SettingsDialog& dialog)
{
    // expected is taken by value, so the shared constant keeps its placeholder. The edit's text is
    // read as Latin-1 because the code is stored as plain digits.
    return expected.replace("<code>", child<QLineEdit>(dialog, "edt_PairingCode")->text().toLatin1());
}

// Finds the checkable menu entry whose data equals the stored value. The tests pick menu colours
// this way instead of by position.
QAction* colorAction(const ColorEdit& edit, qint32 stored)
{
    for (QAction* action : edit.findChildren<QAction*>()) {
        if (action->isCheckable() && action->data().toInt() == stored)
            return action;
    }
    // qFatal ends the run, so callers always get a non-null action.
    qFatal("no menu entry for colour %d", stored);
}

// What a control shows, in one comparable text.
QString shownBy(const QWidget* control)
{
    // Combo boxes give "index text", so a stored value outside the list reads "-1 ". Spin boxes
    // give their text with any group separators, buttons give checked or unchecked, and ColorEdit
    // gives the stored number and its name.
    QString shown;
    if (auto* list = qobject_cast<const QComboBox*>(control))
        shown = QString::number(list->currentIndex()) + ' ' + list->currentText();
    else if (auto* edit = qobject_cast<const QLineEdit*>(control))
        shown = edit->text();
    else if (auto* number = qobject_cast<const QSpinBox*>(control))
        shown = number->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(control))
        shown = button->isChecked() ? "checked" : "unchecked";
    else if (auto* color = qobject_cast<const ColorEdit*>(control))
        shown = QString::number(color->storedColor()) + ' ' + color->colorName();
    // The suffix makes a locked control compare unequal to an editable one that shows the same
    // value.
    if (!control->isEnabled())
        shown += " (disabled)";
    return shown;
}

// A field the test leaves as the dialog showed it.
const QString Untouched = QStringLiteral("<untouched>");

// The parts of the program that read what the dialog stores.
enum class Reader { Server, Banner, Scheme };

// What that reader takes from the file: the server's address (and the
// dialog's own key beside it), the banner's caption on a board, the scheme's
// name as stored.
QByteArray effectOf(Reader reader, SettingsFile file, const QString& programFolder)
{
    switch (reader) {
    case Reader::Server: {
        // This notes whether [SYSTEM] holds an IP key at all; an empty value still counts as
        // present.
        const bool keyed = file.readString("SYSTEM", "IP", "<missing>") != "<missing>";
        return loadRemoteLinkSettings(file, "192.168.7.7").address + (keyed ? "" : " (no key)") + ", [SYS] "
            + file.readString("SYS", "IP", "<missing>");
    }
    case Reader::Banner: {
        // Builds a real board from the stored settings and reads the caption of its match-over
        // label. The message callback ignores whatever it is given.
        BoardView board;
        board.applySettings(loadBoardSettings(file), programFolder, 3, [](const QString&) {});
        return board.findChild<BoardLabel*>(QStringLiteral("pnl_end"))->text().toUtf8();
    }
    // Returns the scheme name exactly as stored, so a row can check that a name such as "2x21+11"
    // is written and not a list index.
    case Reader::Scheme: return file.readString("SYSTEM", "Scoring", "<missing>");
    }
    // This is reached only for a value outside the three enumerators.
    return {};
}

// Builds a FontSpec with underline and strike-out left at their defaults;
// fontBoxHandsBackWhatItWasGiven sets those itself.
FontSpec fontOf(const QByteArray& name, int size, qint32 color, bool bold, bool italic)
{
    FontSpec font;
    font.name = name;
    font.size = size;
    font.color = color;
    font.style.bold = bold;
    font.style.italic = italic;
    return font;
}

} // namespace

// This is declared after the namespace because Reader is defined inside it, and the rows of
// fieldTakesEffect carry Reader values.
Q_DECLARE_METATYPE(Reader)

class TestSettingsDialog : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function and every data row.
    void init();

    void freshFileConfirmWritesBoardDefaults();
    void storedValueIsShownAndStoredBack_data();
    void storedValueIsShownAndStoredBack();
    void confirmWithoutEditsKeepsEveryByte();
    void editsAreStoredInPlace();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void fontIsStoredWithTheFields_data();
    void fontIsStoredWithTheFields();
    void confirmWritesTheFileOnce_data();
    void confirmWritesTheFileOnce();
    void refusedConfirmChangesNothing_data();
    void refusedConfirmChangesNothing();
    void failedWriteKeepsDialogOpen();

    void fontBoxHandsBackWhatItWasGiven_data();
    void fontBoxHandsBackWhatItWasGiven();
    void colourMenuMarksTheColourShown();
    void cancelledCustomColourKeepsColour();
    void pairingCodeIsShownAndChanged_data();
    void pairingCodeIsShownAndChanged();
    void fieldTakesEffect_data();
    void fieldTakesEffect();
    void logoPreviewShowsThePicture_data();
    void logoPreviewShowsThePicture();

private:
    // Each test's file lies in its own temporary folder, and this is the path handed to both
    // SettingsFile and the dialog.
    QString iniPath() const { return m_dir->filePath(QStringLiteral("oru.ini")); }
    // The trailing slash lets "<folder>flag.png" rows join a name straight onto the folder.
    QString programFolder() const { return m_dir->path() + '/'; }

    // Replacing the pointer in init destroys the previous QTemporaryDir, which removes its folder
    // and everything the last row left behind.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSettingsDialog::init()
{
    // A fresh folder means rows that write no fixture start with no settings file at all.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSettingsDialog::freshFileConfirmWritesBoardDefaults()
{
    // No fixture is written, so the settings file does not exist when the dialog opens.
    SettingsFile settings(iniPath());
    FakeServices services;
    SettingsDialog dialog(settings, programFolder(), services);
    dialog.show();

    QCOMPARE(dialog.windowTitle(), QStringLiteral("设置"));
    // The window size is fixed and checked exactly.
    QCOMPARE(dialog.size(), QSize(427, 578));
    // The match format list opens disabled at its first entry, and the width field opens disabled
    // at 140.
    QCOMPARE(shownBy(child<QComboBox>(dialog, "cbb_mode")), QStringLiteral("0 三局两胜制 (disabled)"));
    QCOMPARE(shownBy(child<QSpinBox>(dialog, "RzNumericEdit1")), QStringLiteral("140 (disabled)"));
    QCOMPARE(shownBy(child<ColorEdit>(dialog, "ColorEdit_back")), QStringLiteral("0 黑色"));
    QCOMPARE(shownBy(child<ColorEdit>(dialog, "ColorEdit_Win")), QStringLiteral("32768 绿色"));
    // A negative colour is shown with its own name rather than as a plain colour.
    QCOMPARE(shownBy(child<ColorEdit>(dialog, "ColorEdit_Separator1")), QStringLiteral("-16777190 强调色"));

    // Enter in any edit works the default button.
    QTest::keyClick(child<QLineEdit>(dialog, "edt_title"), Qt::Key_Return);

    // Return in a line edit reaches the default button, which accepts the dialog and hides it.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // The written file uses LF line endings, puts [SYSTEM] before [SYS] and holds every key with
    // the board's default. The only value that varies, the pairing code, is taken from the dialog.
    QCOMPARE(readBytes(iniPath()), withShownCode(freshDefaults, dialog));
    QVERIFY(services.errors.isEmpty());
}

void TestSettingsDialog::pairingCodeIsShownAndChanged_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown"); // "<made>": a fresh code, already in the file
    QTest::addColumn<QString>("typed"); // replaces the field's text; letters cannot be typed
    QTest::addColumn<QByteArray>("stored"); // "<shown>": the code shown on opening
    QTest::addColumn<QByteArray>("deviceKeys"); // after 确定

    // A file whose code is already usable and that has devices paired with it.
    const QByteArray withCode = "[SYSTEM]\r\nPairingCode=012345\r\nDeviceKeys=a1:b2\r\n";
    // Untouched means no typing: confirming keeps both the code and the device keys.
    QTest::newRow("shown and kept") << withCode << "012345" << Untouched << QByteArray("012345") << QByteArray("a1:b2");
    // A new code empties DeviceKeys; it becomes an empty value, not a removed key.
    QTest::newRow("changed: every device forgotten") << withCode << "012345"
                                                     << "987654" << QByteArray("987654") << QByteArray();
    // The edit refuses the letters, so only the six digits reach the file.
    QTest::newRow("letters are not taken") << withCode << "012345"
                                           << "98ab7654" << QByteArray("987654") << QByteArray();
    // Five digits are not taken; the old code stays and the devices stay paired.
    QTest::newRow("cut short, the old one stays") << withCode << "012345"
                                                  << "98765" << QByteArray("012345") << QByteArray("a1:b2");
    // With no file, a code is made on opening. No DeviceKeys key is ever written, so the read
    // gives "<missing>".
    QTest::newRow("none yet: made on opening")
        << QByteArray() << "<made>" << Untouched << QByteArray("<shown>") << QByteArray("<missing>");
    // A stored code that fails the check is replaced on opening like a missing one.
    QTest::newRow("unusable: replaced on opening") << QByteArray("[SYSTEM]\r\nPairingCode=12a456\r\n") << "<made>"
                                                   << Untouched << QByteArray("<shown>") << QByteArray("<missing>");
    QTest::newRow("made on opening, then set by hand") << QByteArray() << "<made>"
                                                       << "555123" << QByteArray("555123") << QByteArray();
}

// Shown in the dialog and nowhere on the board; the code shown is the one
// the board uses, stored before the server first starts.
void TestSettingsDialog::pairingCodeIsShownAndChanged()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, deviceKeys);
    // An empty file column means no fixture is written at all.
    if (!file.isEmpty())
        writeBytes(iniPath(), file);
    SettingsFile settings(iniPath());
    FakeServices services;
    SettingsDialog dialog(settings, programFolder(), services);
    dialog.show();
    auto* edit = child<QLineEdit>(dialog, "edt_PairingCode");
    const QByteArray shownCode = edit->text().toLatin1();
    if (shown == "<made>") {
        QVERIFY2(isPairingCode(shownCode), shownCode.constData());
        // The made code must not be the unusable one from the fixture; for an empty fixture this
        // check always passes.
        QVERIFY(!file.contains(shownCode));
    } else {
        QCOMPARE(edit->text(), shown);
    }
    // A second SettingsFile reads the disk, which shows the code was stored on opening, before any
    // 确定.
    QCOMPARE(SettingsFile(iniPath()).readString("SYSTEM", "PairingCode", "<missing>"), shownCode);

    if (typed != Untouched) {
        // clear followed by keyClicks replaces the text key by key, so the edit's own input rules
        // apply.
        edit->clear();
        QTest::keyClicks(edit, typed);
    }
    // The button named "text" is the dialog's 确定 button.
    QTest::mouseClick(child<QPushButton>(dialog, "text"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // "<shown>" rows expect the code read on opening to survive the confirm.
    QCOMPARE(settings.readString("SYSTEM", "PairingCode", "<missing>"), stored == "<shown>" ? shownCode : stored);
    // DeviceKeys is emptied only when the confirmed code differs from the one shown.
    QCOMPARE(settings.readString("SYSTEM", "DeviceKeys", "<missing>"), deviceKeys);
}

// Each field reaches the part of the program that reads its key: the
// server's address, the board's match-over banner, the scheme the board
// plays.
void TestSettingsDialog::fieldTakesEffect_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed"); // a list's entry to pick, or an edit's new text
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QByteArray>("effect");

    // The address appears only under [SYS], as older files hold it.
    const QByteArray olderDialog = "[SYS]\nIP=10.0.0.7\n";
    // Both sections hold an address, and they differ.
    const QByteArray bothAddresses = "[SYS]\nIP=10.0.0.7\n[SYSTEM]\nIP=10.0.0.8\n";
    // An empty field is typed into, and after the confirm both sections hold the new address.
    QTest::newRow("address typed: both keys") << QByteArray() << QByteArray("edt_IP") << ""
                                              << "10.0.0.5" << Reader::Server << QByteArray("10.0.0.5, [SYS] 10.0.0.5");
    QTest::newRow("address of an older dialog: shown, then served")
        << olderDialog << QByteArray("edt_IP") << "10.0.0.7" << Untouched << Reader::Server
        << QByteArray("10.0.0.7, [SYS] 10.0.0.7");
    QTest::newRow("the server's own address comes first")
        << bothAddresses << QByteArray("edt_IP") << "10.0.0.8" << Untouched << Reader::Server
        << QByteArray("10.0.0.8, [SYS] 10.0.0.8");
    // After emptying, both keys are present with empty values, so the server row shows no address
    // and no "(no key)" note.
    QTest::newRow("address emptied: every address") << bothAddresses << QByteArray("edt_IP") << "10.0.0.8"
                                                    << "" << Reader::Server << QByteArray(", [SYS] ");
    // An empty [SYSTEM] IP would mean the same; a confirm adds no key for it.
    QTest::newRow("no address: the machine's own, no key added")
        << QByteArray() << QByteArray("edt_IP") << "" << Untouched << Reader::Server
        << QByteArray("192.168.7.7 (no key), [SYS] ");

    QTest::newRow("banner: the board's caption")
        << QByteArray() << QByteArray("edt_end") << "比赛结束" << Untouched << Reader::Banner << QByteArray("比赛结束");
    QTest::newRow("banner: caption from the file") << QByteArray("[SYS]\nEnd=完赛\n") << QByteArray("edt_end") << "完赛"
                                                   << Untouched << Reader::Banner << QByteArray("完赛");
    QTest::newRow("banner: caption typed") << QByteArray() << QByteArray("edt_end") << "比赛结束"
                                           << "比赛结束 谢谢观看" << Reader::Banner << QByteArray("比赛结束 谢谢观看");

    // Each stored scheme name is paired with the row the list shows for it: the index, then the
    // text.
    const struct {
        const char* name;
        const char* shown;
    } schemes[] = {
        {"3x21", "0 3×21 三局两胜 每局21分"},
        {"3x15", "1 3×15 三局两胜 每局15分"},
        {"2x21+11", "2 2×21+11 决胜局11分"},
        {"1x21", "3 1×21 一局21分"},
        {"5x11", "4 5×11 五局三胜 每局11分"},
    };
    for (const auto& scheme : schemes) {
        // addRow formats the scheme name into the row title, so each scheme gets its own row.
        QTest::addRow("scheme %s in words, kept by name", scheme.name)
            << "[SYSTEM]\nScoring=" + QByteArray(scheme.name) + '\n'
            << QByteArray("cbb_Scoring") << QString::fromUtf8(scheme.shown) << Untouched << Reader::Scheme
            << QByteArray(scheme.name);
    }
    QTest::newRow("scheme picked by its words, stored by name")
        << QByteArray() << QByteArray("cbb_Scoring") << "0 3×21 三局两胜 每局21分"
        << "2×21+11 决胜局11分" << Reader::Scheme << QByteArray("2x21+11");
    // An unknown name opens at index 0 and is stored back as "3x21", not kept as "4x21".
    QTest::newRow("unknown scheme: offered as the one the board plays")
        << QByteArray("[SYSTEM]\nScoring=4x21\n") << QByteArray("cbb_Scoring") << "0 3×21 三局两胜 每局21分"
        << Untouched << Reader::Scheme << QByteArray("3x21");
}

void TestSettingsDialog::fieldTakesEffect()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, control);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(Reader, reader);
    QFETCH(QByteArray, effect);

    if (!file.isEmpty())
        writeBytes(iniPath(), file);
    SettingsFile settings(iniPath());
    FakeServices services;
    SettingsDialog dialog(settings, programFolder(), services);
    dialog.show();

    // The control is found as a plain QWidget; shownBy and the casts below sort out its kind.
    QWidget* field = child<QWidget>(dialog, control.constData());
    QCOMPARE(shownBy(field), shown);
    // The if initialiser tries each cast in turn. A list entry is picked by its exact text, and an
    // Untouched row changes nothing.
    if (auto* list = qobject_cast<QComboBox*>(field); list && typed != Untouched) {
        const int entry = list->findText(typed);
        QVERIFY(entry >= 0);
        list->setCurrentIndex(entry);
    } else if (auto* edit = qobject_cast<QLineEdit*>(field); edit && typed != Untouched) {
        // As typed through an input method: key clicks carry ASCII only.
        edit->clear();
        edit->insert(typed);
    }
    QTest::mouseClick(child<QPushButton>(dialog, "text"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // The reader gets a new SettingsFile on the path, so it sees only what reached the disk.
    QCOMPARE(effectOf(reader, SettingsFile(iniPath()), programFolder()), effect);
}

void TestSettingsDialog::logoPreviewShowsThePicture_data()
{
    QTest::addColumn<QString>("logo"); // typed into the logo field
    QTest::addColumn<bool>("shown");

    // A bare name is resolved against the program's folder, where the test saves flag.png.
    QTest::newRow("bare name in the program's folder") << "flag.png" << true;
    QTest::newRow("full path") << "<folder>flag.png" << true;
    QTest::newRow("missing file") << "nowhere.png" << false;
    // The file exists, but its bytes are text, so no picture loads.
    QTest::newRow("not a picture") << "notes.png" << false;
    // After substitution this is the folder path itself with a trailing slash.
    QTest::newRow("a folder") << "<folder>" << false;
    // Clearing the field with nothing typed afterwards.
    QTest::newRow("emptied") << "" << false;
}

void TestSettingsDialog::logoPreviewShowsThePicture()
{
    QFETCH(QString, logo);
    QFETCH(bool, shown);
    // The board's own logo shape, wider than the preview's.
    QImage flag(228, 140, QImage::Format_RGB32);
    // A solid colour is enough, because only the pixmap's size and nullness are checked.
    flag.fill(Qt::red);
    QVERIFY(flag.save(m_dir->filePath(QStringLiteral("flag.png"))));
    // Gives a picture-like name to a file that is not a picture.
    writeBytes(m_dir->filePath(QStringLiteral("notes.png")), "not a picture\n");
    // Both logo keys point at the same picture, so both previews start out equal.
    writeBytes(iniPath(), "[SYS]\nlogo1=flag.png\nlogo2=flag.png\n");
    SettingsFile settings(iniPath());
    FakeServices services;
    SettingsDialog dialog(settings, programFolder(), services);
    dialog.show();

    // Scaled whole into the box beside the field, inside the dialog.
    auto* preview = child<QLabel>(dialog, "img_logo2");
    // The preview must lie within the dialog's width and be at least 20 pixels tall, so the fitted
    // size is never degenerate.
    QVERIFY(preview->geometry().right() < dialog.width() && preview->height() >= 20);
    // The picture is scaled to fit within the label's contents while keeping its aspect ratio, the
    // same calculation the previews are expected to make.
    const QSize fitted = flag.size().scaled(preview->contentsRect().size(), Qt::KeepAspectRatio);
    // Both show the stored picture on opening; each follows its own field.
    for (const char* name : {"img_logo1", "img_logo2"})
        QCOMPARE(child<QLabel>(dialog, name)->pixmap().size(), fitted);
    auto* edit = child<QLineEdit>(dialog, "edt_logo2");
    edit->clear();
    // The placeholder is replaced in a copy of logo, and the text is typed key by key, so the
    // preview follows each change of the field.
    QTest::keyClicks(edit, QString(logo).replace(QStringLiteral("<folder>"), programFolder()));

    // The preview is empty exactly when the typed path gives no picture.
    QCOMPARE(preview->pixmap().isNull(), !shown);
    if (shown)
        QCOMPARE(preview->pixmap().size(), fitted);
    // Editing the second field leaves the first preview as it was.
    QCOMPARE(child<QLabel>(dialog, "img_logo1")->pixmap().size(), fitted);
}

void TestSettingsDialog::storedValueIsShownAndStoredBack_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("stored");

    // The stored value 2 is ignored: the list stays at index 0, disabled, and a confirm writes 0
    // back.
    QTest::newRow("match format list stays locked at its first entry")
        << QByteArray("mode=2") << QByteArray("cbb_mode") << QString("0 三局两胜制 (disabled)") << QByteArray("0");
    QTest::newRow("show mode in the list")
        << QByteArray("ShowMode=1") << QByteArray("cbb_showMode") << QString("1 上选手下旗帜") << QByteArray("1");
    // A value past the list is shown as no selection, index -1, and stored as -1.
    QTest::newRow("show mode past the list")
        << QByteArray("ShowMode=5") << QByteArray("cbb_showMode") << QString("-1 ") << QByteArray("-1");
    QTest::newRow("light colour past the list")
        << QByteArray("COLOR_FQQ=7") << QByteArray("cb_fqqColor") << QString("-1 ") << QByteArray("-1");
    QTest::newRow("light colour in the list")
        << QByteArray("COLOR_FQQ=5") << QByteArray("cb_fqqColor") << QString("5 海蓝") << QByteArray("5");
    QTest::newRow("side B serves first: 2 selected")
        << QByteArray("FQQat1=0") << QByteArray("rb2") << QString("checked") << QByteArray("0");
    QTest::newRow("side B serves first: 1 not selected")
        << QByteArray("FQQat1=0") << QByteArray("rb1") << QString("unchecked") << QByteArray("0");
    // Any non-zero value selects side A, and a confirm stores it as 1.
    QTest::newRow("any non-zero serves A")
        << QByteArray("FQQat1=2") << QByteArray("rb1") << QString("checked") << QByteArray("1");
    // The spin box shows the default locale's group separator, but the file gets plain digits.
    QTest::newRow("width with thousands separators")
        << QByteArray("image_W=12345") << QByteArray("edt_image_W")
        << QString("12" + QLocale().groupSeparator() + "345") << QByteArray("12345");
    // A leading '$' marks hex, so "$100" reads as 256 and is stored in decimal.
    QTest::newRow("width written in hex")
        << QByteArray("image_W=$100") << QByteArray("edt_image_W") << QString("256") << QByteArray("256");
    // Text that is not a number falls back to 228, the board's default width.
    QTest::newRow("unreadable width takes the default")
        << QByteArray("image_W=wide") << QByteArray("edt_image_W") << QString("228") << QByteArray("228");
    // A negative value is kept as written and shown under its own name.
    QTest::newRow("desktop colour survives") << QByteArray("COLOR=-16777201") << QByteArray("ColorEdit_back")
                                             << QString("-16777201 按钮表面") << QByteArray("-16777201");
    QTest::newRow("desktop colour without a name survives")
        << QByteArray("COLOR_Win=-16777152") << QByteArray("ColorEdit_Win") << QString("-16777152 系统颜色64")
        << QByteArray("-16777152");
    // 1193046 is 0x123456, a colour with no menu entry, and it is shown as custom.
    QTest::newRow("mixed colour") << QByteArray("COLOR_T=1193046") << QByteArray("ColorEdit_T")
                                  << QString("1193046 自定义") << QByteArray("1193046");
    QTest::newRow("palette-relative value survives")
        << QByteArray("COLOR_Pause=33554687") << QByteArray("ColorEdit_Pause") << QString("33554687 自定义")
        << QByteArray("33554687");
    // The checkbox follows Doubles, and a confirm stores it back as 0 or 1.
    QTest::newRow("doubles ticked") << QByteArray("Doubles=1") << QByteArray("chk_Doubles") << QString("checked")
                                    << QByteArray("1");
    QTest::newRow("singles: doubles not ticked")
        << QByteArray("Doubles=0") << QByteArray("chk_Doubles") << QString("unchecked") << QByteArray("0");
    QTest::newRow("second player of side 1")
        << QByteArray("name1b=JIA Yifan") << QByteArray("edt_xm1b") << QString("JIA Yifan") << QByteArray("JIA Yifan");
    QTest::newRow("second player of side 2")
        << QByteArray("name2b=田秉义") << QByteArray("edt_xm2b") << QString("田秉义") << QByteArray("田秉义");
    QTest::newRow("Chinese text") << QByteArray("Title=第十届 羽毛球赛") << QByteArray("edt_title")
                                  << QString("第十届 羽毛球赛") << QByteArray("第十届 羽毛球赛");
    // Backslashes are kept as typed; the path is not changed to the local form.
    QTest::newRow("logo with a Windows folder") << QByteArray("logo2=..\\logos\\b.png") << QByteArray("edt_logo2")
                                                << QString("..\\logos\\b.png") << QByteArray("..\\logos\\b.png");
}

void TestSettingsDialog::storedValueIsShownAndStoredBack()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, control);
    QFETCH(QString, shown);
    QFETCH(QByteArray, stored);

    // Each row's line goes into a [SYS] section with CRLF endings, as hand-written files have.
    writeBytes(iniPath(), "[SYS]\r\n" + line + "\r\n");
    SettingsFile settings(iniPath());
    FakeServices services;
    SettingsDialog dialog(settings, programFolder(), services);
    dialog.show();

    QCOMPARE(shownBy(child<QWidget>(dialog, control.constData())), shown);
    QTest::mouseClick(child<QPushButton>(dialog, "text"), Qt::LeftButton);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The key is the text before '=', for example "COLOR_FQQ" from "COLOR_FQQ=7".
    const QByteArray key = line.left(line.indexOf('='));
    // The value is read from the dialog's own SettingsFile after the confirm.
    QCOMPARE(settings.readString("SYS", key, "<missing>"), stored);
}

void TestSettingsDialog::confirmWithoutEditsKeepsEveryByte()
{
    // The full fixture has a comment line, CRLF endings, an unknown key, the IP key in two
    // sections and a [Font] section.
    writeBytes(iniPath(), fullFile);
    SettingsFile settings(iniPath());
    FakeServices services;
    SettingsDialog dialog(settings, programFolder(), services);
    dialog.show();

    QTest::mouseClick(child<QPushButton>(dialog, "text"), Qt::LeftButton);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Confirming without edits must leave every byte alone, including the comment, the line
    // endings, the key order and the unknown key.
    QCOMPARE(readBytes(iniPath()), fullFile);
}

void TestSettingsDialog::editsAreStoredInPlace()
{
    writeBytes(iniPath(), fullFile);
    SettingsFile settings(iniPath());
    FakeServices services;
    // This is the answer the custom colour entry will receive.
    services.colorAnswer = QColor(0x12, 0x34, 0x56);
    SettingsDialog dialog(settings, programFolder(), services);
    dialog.show();

    auto* title = child<QLineEdit>(dialog, "edt_title");
    // Selecting all first makes the key clicks replace the text instead of appending to it.
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Open 2024"));
    auto* width = child<QSpinBox>(dialog, "edt_image_W");
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("1250"));
    // Clicking the second radio button also unchecks the first, which is checked below.
    QTest::mouseClick(child<QRadioButton>(dialog, "rb2"), Qt::LeftButton);
    child<QComboBox>(dialog, "cbb_showMode")->setCurrentIndex(0);
    auto* partnerB = child<QLineEdit>(dialog, "edt_xm2b");
    partnerB->setText(QStringLiteral("蔡赟"));
    // The fixture has Doubles=1, so one click turns it off and 0 is stored.
    QTest::mouseClick(child<QCheckBox>(dialog, "chk_Doubles"), Qt::LeftButton);
    child<QComboBox>(dialog, "cb_fqqColor")->setCurrentIndex(2);
    // List entry 1 is the 3×15 scheme, which is stored by its name, "3x15".
    child<QComboBox>(dialog, "cbb_Scoring")->setCurrentIndex(1);
    // The menu entry 0x0000FF is stored as 255.
    colorAction(*child<ColorEdit>(dialog, "ColorEdit_Win"), 0x0000FF)->trigger();
    // The signed 32-bit value 0xFF00000F is -16777201, and that number is what the file gets.
    colorAction(*child<ColorEdit>(dialog, "ColorEdit_GameBack_B"), qint32(0xFF00000F))->trigger();
    // This entry opens the custom colour box through the services, which returns colorAnswer.
    child<QAction>(*child<ColorEdit>(dialog, "ColorEdit_score"), "customColor")->trigger();

    QCOMPARE(shownBy(child<QRadioButton>(dialog, "rb1")), QStringLiteral("unchecked"));
    // Only the custom entry opens a box: the menu picks ask nothing. COLOR_score=4 reaches the box
    // as red 4, so the value's low byte is red.
    QCOMPARE(services.colorsOffered, QList<QColor>{QColor(4, 0, 0)});
    QTest::mouseClick(child<QPushButton>(dialog, "text"), Qt::LeftButton);

    // Each edit replaces its own line, so the file keeps its order, its CRLF endings, its comment
    // and its untouched keys.
    QByteArray expected = fullFile;
    expected.replace("Title=第十届 羽毛球公开赛", "Title=Open 2024")
        .replace("image_W=300", "image_W=1250")
        .replace("FQQat1=1", "FQQat1=0")
        .replace("ShowMode=1", "ShowMode=0")
        .replace("name2b=傅海峰", "name2b=蔡赟")
        .replace("Doubles=1", "Doubles=0")
        .replace("COLOR_FQQ=5", "COLOR_FQQ=2")
        .replace("COLOR_Win=3", "COLOR_Win=255")
        .replace("COLOR_GameBack_B=9", "COLOR_GameBack_B=-16777201")
        .replace("COLOR_score=4", "COLOR_score=5649426")
        .replace("Scoring=5x11", "Scoring=3x15");
    QCOMPARE(readBytes(iniPath()), expected);
}

void TestSettingsDialog::cancelWritesNothing_data()
{
    // 0 clicks 取消, 1 presses Esc in an edit, and 2 closes the window.
    QTest::addColumn<int>("way");
    QTest::newRow("取消") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("close box") << 2;
}

void TestSettingsDialog::cancelWritesNothing()
{
    QFETCH(int, way);
    writeBytes(iniPath(), fullFile);
    SettingsFile settings(iniPath());
    FakeServices services;
    // Choosing a picture fills the logo field in the dialog only; cancelling must drop that along
    // with the other edits.
    services.pictureAnswer = QStringLiteral("/pictures/new flag.png");
    SettingsDialog dialog(settings, programFolder(), services);
    dialog.show();

    child<QLineEdit>(dialog, "edt_term1")->setText(QStringLiteral("广州队"));
    // RzBitBtn2 opens the picture box for the first logo.
    QTest::mouseClick(child<QToolButton>(dialog, "RzBitBtn2"), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>(dialog, "edt_logo1")->text(), QStringLiteral("/pictures/new flag.png"));
    // "flag1.png" is a bare name, so it lies in the program's folder.
    QCOMPARE(services.pictureFolders, QStringList{m_dir->path()});

    if (way == 0)
        QTest::mouseClick(child<QPushButton>(dialog, "btn_cancel"), Qt::LeftButton);
    else if (way == 1)
        QTest::keyClick(child<QLineEdit>(dialog, "edt_term1"), Qt::Key_Escape);
    else
        dialog.close();

    // All three ways reject and hide the dialog.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    // Nothing typed or picked reaches the disk.
    QCOMPARE(readBytes(iniPath()), fullFile);
}

void TestSettingsDialog::fontIsStoredWithTheFields_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<Setting>("font");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<FontSpec>("offered");
    QTest::addColumn<bool>("boxConfirmed");
    QTest::addColumn<bool>("dialogConfirmed");
    QTest::addColumn<FontSpec>("stored"); // as the file holds it afterwards

    // A default FontSpec is what the stored-font reader gives back when the file has no keys for
    // that font.
    const FontSpec fresh;
    // This is the same font that the fake box returns when boxConfirmed is true.
    const FontSpec chosen = fontOf("Noto Sans", 20, 255, true, true);
    // The title opens at the 12 points the board draws it in.
    FontSpec freshTitle;
    freshTitle.size = 12;
    // Only the title starts at size 12; the other buttons offer a default FontSpec.
    QTest::newRow("title") << QByteArray("btn_font_title") << Setting::TitleFont << QByteArray() << freshTitle << true
                           << true << chosen;
    QTest::newRow("teams") << QByteArray("btn_font_term") << Setting::TeamFont << QByteArray() << fresh << true << true
                           << chosen;
    QTest::newRow("players") << QByteArray("btn_font_person") << Setting::PlayerFont << QByteArray() << fresh << true
                             << true << chosen;
    QTest::newRow("banner") << QByteArray("btn_font_end") << Setting::BannerFont << QByteArray() << fresh << true
                            << true << chosen;
    const QByteArray stored = "[Font]\nTerm1_FontName=黑体\nTerm1_FontSize=28\n"
                              "Term1_FontColor=-16777208\nTerm1_FontStyle=[fsItalic]\n";
    // 0xFF000008 as a signed 32-bit value is -16777208, the colour in the fixture above.
    const FontSpec storedFont = fontOf("黑体", 28, qint32(0xFF000008), false, true);
    // The box is confirmed but the dialog is cancelled, so the stored font stays.
    QTest::newRow("chosen, then the settings cancelled")
        << QByteArray("btn_font_term") << Setting::TeamFont << stored << storedFont << true << false << storedFont;
    // With the box cancelled, the font offered on the second opening is still the stored one.
    QTest::newRow("stored font offered, box cancelled")
        << QByteArray("btn_font_term") << Setting::TeamFont << stored << storedFont << false << true << storedFont;
}

// A confirmed font box writes nothing: the font waits for 确定 with the
// other fields, and 取消 drops it with them.
void TestSettingsDialog::fontIsStoredWithTheFields()
{
    QFETCH(QByteArray, button);
    QFETCH(Setting, font);
    QFETCH(QByteArray, before);
    QFETCH(FontSpec, offered);
    QFETCH(bool, boxConfirmed);
    QFETCH(bool, dialogConfirmed);
    QFETCH(FontSpec, stored);

    if (!before.isEmpty())
        writeBytes(iniPath(), before);
    SettingsFile settings(iniPath());
    FakeServices services;
    // Without an answer, the fake box reports cancellation.
    if (boxConfirmed)
        services.fontAnswer = fontOf("Noto Sans", 20, 255, true, true);
    SettingsDialog dialog(settings, programFolder(), services);
    dialog.show();
    // The snapshot is taken after opening, because opening may already write the file, for example
    // a newly made pairing code.
    const QByteArray opened = readBytes(iniPath());

    auto* fontButton = child<QToolButton>(dialog, button.constData());
    QCOMPARE(fontButton->toolTip(), QStringLiteral("字体"));
    QTest::mouseClick(fontButton, Qt::LeftButton);
    // A confirmed font box alone must leave the file as it was.
    QCOMPARE(readBytes(iniPath()), opened);
    // Opened again, the box shows the font the dialog will store.
    QTest::mouseClick(fontButton, Qt::LeftButton);
    // A confirmed box makes its answer the pending font; a cancelled one leaves the offered font
    // pending.
    const FontSpec pending = services.fontAnswer.value_or(offered);
    // The box must be offered the original font first, then the pending one.
    QCOMPARE(services.fontsOffered, (QList<FontSpec>{offered, pending}));

    if (dialogConfirmed)
        QTest::mouseClick(child<QPushButton>(dialog, "text"), Qt::LeftButton);
    else
        QTest::keyClick(&dialog, Qt::Key_Escape);

    QCOMPARE(dialog.result(), int(dialogConfirmed ? QDialog::Accepted : QDialog::Rejected));
    // The font is read back the way the board reads it, so this checks what the board would draw.
    QCOMPARE(loadFontSpec(SettingsFile(iniPath()), font, SettingsReader::Board), stored);
    // A cancelled dialog must also leave the file's bytes exactly as they were.
    if (!dialogConfirmed)
        QCOMPARE(readBytes(iniPath()), opened);
    QVERIFY(services.errors.isEmpty());
}

void TestSettingsDialog::confirmWritesTheFileOnce_data()
{
    QTest::addColumn<QByteArray>("file");
    // The edited row changes text, address, code, scheme and two fonts before 确定.
    QTest::addColumn<bool>("edited"); // fields, the pairing code and two fonts

    QTest::newRow("nothing edited") << fullFile << false;
    QTest::newRow("fields, code and fonts edited") << fullFile << true;
    // Starting with no file, the confirm adds every key in a single write.
    QTest::newRow("fresh file, every key added") << QByteArray() << false;
}

// However many keys change, 确定 replaces the file once: a power cut leaves
// the old settings or the new ones, never a mixture.
void TestSettingsDialog::confirmWritesTheFileOnce()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, edited);
    if (!file.isEmpty())
        writeBytes(iniPath(), file);
    SettingsFile settings(iniPath());
    FakeServices services;
    // Any font box opened in this test returns this font.
    services.fontAnswer = fontOf("Noto Sans", 20, 255, true, true);
    SettingsDialog dialog(settings, programFolder(), services);
    dialog.show();
    // The counter starts after opening, so a pairing code stored on opening is not counted.
    FileWriteCounter counter(iniPath());
    QVERIFY(counter.isWatching());

    if (edited) {
        child<QLineEdit>(dialog, "edt_title")->setText(QStringLiteral("Open 2024"));
        child<QLineEdit>(dialog, "edt_IP")->setText(QStringLiteral("10.0.0.9"));
        child<QLineEdit>(dialog, "edt_PairingCode")->setText(QStringLiteral("777888"));
        child<QComboBox>(dialog, "cbb_Scoring")->setCurrentIndex(2);
        QTest::mouseClick(child<QToolButton>(dialog, "btn_font_title"), Qt::LeftButton);
        QTest::mouseClick(child<QToolButton>(dialog, "btn_font_end"), Qt::LeftButton);
    }
    // Edits, and the font boxes too, must write nothing before 确定.
    QCOMPARE(counter.takeWrites(), 0);
    QTest::mouseClick(child<QPushButton>(dialog, "text"), Qt::LeftButton);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // One write covers every change: a rename onto the name or a single close after writing, never
    // two.
    QCOMPARE(counter.takeWrites(), 1);
    const SettingsFile written(iniPath());
    if (file.isEmpty())
        QCOMPARE(readBytes(iniPath()), withShownCode(freshDefaults, dialog));
    else if (!edited)
        QCOMPARE(readBytes(iniPath()), file);
    if (edited) {
        QCOMPARE(written.readString("SYS", "Title", "<missing>"), QByteArray("Open 2024"));
        QCOMPARE(written.readString("SYSTEM", "IP", "<missing>"), QByteArray("10.0.0.9"));
        QCOMPARE(written.readString("SYSTEM", "PairingCode", "<missing>"), QByteArray("777888"));
        // Changing the pairing code empties the device keys in the same write.
        QCOMPARE(written.readString("SYSTEM", "DeviceKeys", "<missing>"), QByteArray());
        // List entry 2 is the 2×21+11 scheme, which is stored by name.
        QCOMPARE(written.readString("SYSTEM", "Scoring", "<missing>"), QByteArray("2x21+11"));
        QCOMPARE(loadFontSpec(written, Setting::TitleFont, SettingsReader::Board), *services.fontAnswer);
        QCOMPARE(loadFontSpec(written, Setting::BannerFont, SettingsReader::Board), *services.fontAnswer);
    }
}

void TestSettingsDialog::refusedConfirmChangesNothing_data()
{
    QTest::addColumn<bool>("readOnly"); // otherwise the disk refuses the bytes

    QTest::newRow("file marked read-only") << true;
    QTest::newRow("disk refuses the bytes") << false;
}

// A refused 确定 leaves the file byte for byte, says so once and keeps
// every edit, the chosen font too, for a second 确定 once the cause is gone.
void TestSettingsDialog::refusedConfirmChangesNothing()
{
    QFETCH(bool, readOnly);
    writeBytes(iniPath(), fullFile);
    SettingsFile settings(iniPath());
    FakeServices services;
    // The team font box is confirmed, so a chosen font is pending when 确定 fails.
    services.fontAnswer = fontOf("Noto Sans", 20, 255, true, true);
    SettingsDialog dialog(settings, programFolder(), services);
    dialog.show();
    child<QLineEdit>(dialog, "edt_title")->setText(QStringLiteral("Open 2024"));
    child<QLineEdit>(dialog, "edt_PairingCode")->setText(QStringLiteral("777888"));
    QTest::mouseClick(child<QToolButton>(dialog, "btn_font_term"), Qt::LeftButton);
    // Counting starts after the edits, so only the refused and the retried confirms are counted.
    FileWriteCounter counter(iniPath());
    QVERIFY(counter.isWatching());

    // The old permissions are kept so they can be restored for the second 确定.
    const QFile::Permissions writable = QFile::permissions(iniPath());
    if (readOnly) {
        // Owner and group may only read while the first 确定 runs.
        QVERIFY(QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::ReadGroup));
        QTest::mouseClick(child<QPushButton>(dialog, "text"), Qt::LeftButton);
        QVERIFY(QFile::setPermissions(iniPath(), writable));
    } else {
        // limit is local to this block, so it is destroyed before the second 确定 below. When it
        // cannot be set, the row is skipped instead of passing untested.
        const FileSizeLimit limit(16);
        if (!limit.isActive())
            QSKIP("this system refuses a file size limit");
        QTest::mouseClick(child<QPushButton>(dialog, "text"), Qt::LeftButton);
    }

    // The refused confirm shows exactly one error, and its text is not empty.
    QCOMPARE(services.errors.size(), 1);
    QVERIFY(!services.errors.first().isEmpty());
    // The dialog stays open, so the edits can be confirmed again.
    QVERIFY(dialog.isVisible());
    // A refusal must leave no partial write behind.
    QCOMPARE(counter.takeWrites(), 0);
    QCOMPARE(readBytes(iniPath()), fullFile);

    QTest::mouseClick(child<QPushButton>(dialog, "text"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The successful retry adds no second error.
    QCOMPARE(services.errors.size(), 1);
    QCOMPARE(counter.takeWrites(), 1);
    const SettingsFile written(iniPath());
    QCOMPARE(written.readString("SYS", "Title", "<missing>"), QByteArray("Open 2024"));
    QCOMPARE(written.readString("SYSTEM", "PairingCode", "<missing>"), QByteArray("777888"));
    // The pending font survived the refused confirm and is written now.
    QCOMPARE(loadFontSpec(written, Setting::TeamFont, SettingsReader::Board), *services.fontAnswer);
}

void TestSettingsDialog::failedWriteKeepsDialogOpen()
{
    // root writes anywhere, but nobody writes a file over a folder.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("oru.ini")));
    SettingsFile settings(iniPath());
    FakeServices services;
    // A confirmed box returns a default FontSpec.
    services.fontAnswer = FontSpec();
    SettingsDialog dialog(settings, programFolder(), services);
    dialog.show();
    // The code it could not store on opening is still shown, to be stored
    // at 确定.
    QVERIFY(isPairingCode(child<QLineEdit>(dialog, "edt_PairingCode")->text().toLatin1()));
    QVERIFY(services.errors.isEmpty());
    // A chosen font waits for 确定, so the box meets no refusal of its own.
    QTest::mouseClick(child<QToolButton>(dialog, "btn_font_title"), Qt::LeftButton);
    QVERIFY(services.errors.isEmpty());

    QTest::mouseClick(child<QPushButton>(dialog, "text"), Qt::LeftButton);
    // One box for the one write.
    QCOMPARE(services.errors, QStringList{"Unable to write to " + iniPath()});
    QVERIFY(dialog.isVisible());
    // The dialog was never accepted, so its result stays Rejected while it is still open.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The path is still a folder, so nothing replaced it.
    QVERIFY(QFileInfo(iniPath()).isDir());
}

void TestSettingsDialog::fontBoxHandsBackWhatItWasGiven_data()
{
    QTest::addColumn<FontSpec>("font");

    // This face may be absent on the test machine, and the box must still return its name
    // unchanged.
    QTest::newRow("desktop face this machine lacks") << fontOf("宋体", 9, 0, false, false);
    // DejaVu Sans bold oblique comes with Debian's fonts-dejavu-extra.
    FontSpec styled = fontOf("DejaVu Sans", 20, qint32(0xFF000008), true, true);
    styled.style.underline = true;
    styled.style.strikeOut = true;
    // The style flags and the negative colour must come back exactly as given.
    QTest::newRow("installed face, every style, desktop colour") << styled;
}

// Confirming the font box without touching it must not change the font.
void TestSettingsDialog::fontBoxHandsBackWhatItWasGiven()
{
    QFETCH(FontSpec, font);
    // chosenFont is read straight after construction, without showing the box or changing
    // anything.
    FontChooserDialog box(font);
    QCOMPARE(box.chosenFont(), font);
}

void TestSettingsDialog::colourMenuMarksTheColourShown()
{
    ColorEdit edit;
    // 0xF0CAA6 has a menu entry, so setting it marks that entry.
    edit.setStoredColor(0xF0CAA6);
    QAction* skyBlue = colorAction(edit, 0xF0CAA6);
    QVERIFY(skyBlue->isChecked());

    // Picking the colour already shown keeps it, and its mark.
    skyBlue->trigger();
    QCOMPARE(edit.storedColor(), 0xF0CAA6);
    QVERIFY(skyBlue->isChecked());

    // 0x123456 has no menu entry, so every mark is cleared.
    edit.setStoredColor(0x123456);
    const auto actions = edit.findChildren<QAction*>();
    QVERIFY(std::none_of(actions.begin(), actions.end(), [](QAction* a) { return a->isChecked(); }));
}

void TestSettingsDialog::cancelledCustomColourKeepsColour()
{
    ColorEdit edit;
    edit.setStoredColor(qint32(0xFF00001A));
    QList<QColor> offered;
    // A chooser that records what it is given and returns an empty optional, which is a cancelled
    // box.
    edit.setCustomColorChooser([&offered](QWidget*, const QColor& current) {
        offered.append(current);
        return std::optional<QColor>();
    });

    // The custom entry calls the chooser installed above.
    child<QAction>(edit, "customColor")->trigger();

    // The chooser receives this QColor for the stored value 0xFF00001A.
    QCOMPARE(offered, QList<QColor>{QColor(0x00, 0x66, 0xCC)});
    // Cancelling keeps the stored value exactly, including its high byte.
    QCOMPARE(edit.storedColor(), qint32(0xFF00001A));
}

// Creates the application object and runs every private slot, with init before each one. The moc
// include that follows is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
