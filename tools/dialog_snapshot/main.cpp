// Renders the settings dialog to PNGs without a display, to check by eye that
// every control and caption fits:
//
//   dialog_snapshot OUTDIR
//
// writes dialog_fresh.png (no oru.ini: the board's defaults),
// dialog_full.png (every key set, long Chinese texts, the longest scheme, one
// logo found and one missing), scheme_list.png (the counting schemes'
// drop-down), colour_menu.png (a colour picker's drop-down) and font_box.png
// (the font box with its colour row).
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include "scoreboard/settings/settingsfile.h"
#include "scoreboard/settings_dialog/coloredit.h"
#include "scoreboard/settings_dialog/fontchooserdialog.h"
#include "scoreboard/settings_dialog/qtsettingsdialogservices.h"
#include "scoreboard/settings_dialog/settingsdialog.h"
#include "ui/fonts.h"
#include "ui/qttranslations.h"

namespace {

// flag1.png is relative and is written beside this file by main; the logo2 path is absolute and
// never created, giving one logo found and one missing.
const QByteArray fullFile = "[SYS]\n"
                            "IP=192.168.100.200\n"
                            "End=比赛结束\n"
                            "MatchName=2024年全国羽毛球锦标赛 男子单打决赛\n"
                            "Title=第十届城市运动会羽毛球比赛\n"
                            "Term1=北京市代表队一队\n"
                            "Term2=上海市代表队二队\n"
                            "ShowMode=1\n"
                            "name1=林丹林丹林丹\n"
                            "name2=李宗伟李宗伟\n"
                            "logo1=flag1.png\n"
                            "logo2=/srv/scoreboard/logos/a-very-long-folder-name/flag2.png\n"
                            "COLOR=0\n"
                            "COLOR_Game=65535\n"
                            "COLOR_score=65280\n"
                            "COLOR_Win=32768\n"
                            "COLOR_FQQ=5\n"
                            "COLOR_GameNo=16777215\n"
                            "COLOR_GameScore=1193046\n"
                            "COLOR_GameColor_B=-16777208\n"
                            "COLOR_GameBack_B=16777215\n"
                            "COLOR_Separator1=-16777190\n"
                            "COLOR_Pause=255\n"
                            "COLOR_T=65535\n"
                            "image_W=1228\n"
                            "FQQat1=0\n"
                            "[SYSTEM]\n"
                            "Scoring=2x21+11\n"
                            "PairingCode=271828\n";

// A two-colour flag, wider than high like the board's logo boxes.
bool writeFlag(const QString& path)
{
    // Filled first, then the top 70 of the 140 rows are painted over, so the flag shows two equal
    // bands.
    QImage flag(228, 140, QImage::Format_RGB32);
    flag.fill(QColor(200, 16, 46));
    QPainter painter(&flag);
    painter.fillRect(QRect(0, 0, 228, 70), QColor(255, 205, 0));
    painter.end();
    return flag.save(path);
}

bool save(QWidget& widget, const QString& path)
{
    // Runs pending events so layout and paint are done before the grab; a failed write is reported
    // on stderr and stops the run through main's &&.
    QApplication::processEvents();
    if (widget.grab().save(path))
        return true;
    QTextStream(stderr) << "cannot write " << path << '\n';
    return false;
}

bool snapshotDialog(const QString& iniPath, const QString& out)
{
    SettingsFile settings(iniPath);
    QtSettingsDialogServices services;
    // Each snapshot builds its own settings and dialog from the ini path, passing the ini's folder
    // with a trailing slash.
    SettingsDialog dialog(settings, QFileInfo(iniPath).absolutePath() + '/', services);
    dialog.show();
    return save(dialog, out);
}

bool snapshotSchemeList(const QString& iniPath, const QString& out)
{
    SettingsFile settings(iniPath);
    QtSettingsDialogServices services;
    SettingsDialog dialog(settings, QFileInfo(iniPath).absolutePath() + '/', services);
    dialog.show();
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("cbb_Scoring"));
    list->showPopup();
    // The open drop-down is its own window, so the grab takes the list view's window rather than
    // the dialog.
    const bool saved = save(*list->view()->window(), out);
    list->hidePopup();
    return saved;
}

bool snapshotColourMenu(const QString& out)
{
    ColorEdit edit;
    // The menu is never shown, so it is polished and sized by hand to give the grab real geometry.
    edit.setStoredColor(0xF0CAA6);
    QMenu* menu = edit.findChild<QMenu*>();
    menu->ensurePolished();
    menu->adjustSize();
    return save(*menu, out);
}

bool snapshotFontBox(const QString& out)
{
    // Size, colour and bold are set so the box and its colour row show set values.
    FontSpec font;
    font.size = 28;
    font.color = 0x0000FF;
    font.style.bold = true;
    FontChooserDialog dialog(font);
    dialog.show();
    return save(dialog, out);
}

} // namespace

int main(int argc, char* argv[])
{
    // Must be set before QApplication is built, since the platform plugin is chosen at
    // construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Shuttlemark"));
    const QStringList args = app.arguments();
    // Exit code 2 means wrong usage; 1 means any other failure.
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: dialog_snapshot OUTDIR\n";
        return 2;
    }
    // Font substitutions and translations go in before any widget exists, so captions render in
    // the board's language.
    installFontSubstitutions();
    installQtChineseTranslations(app);
    const QDir out(args.at(1));
    if (!out.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot make " << args.at(1) << '\n';
        return 1;
    }

    QTemporaryDir work;
    // The fresh folder is never created, so this dialog finds no ini and shows the defaults.
    const QString missing = work.filePath(QStringLiteral("fresh/oru.ini"));
    const QString full = work.filePath(QStringLiteral("oru.ini"));
    QFile file(full);
    // A short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(fullFile) != fullFile.size())
        return 1;
    file.close();
    if (!writeFlag(work.filePath(QStringLiteral("flag1.png"))))
        return 1;

    // The && chain stops at the first failed snapshot, so later images are not written.
    const bool ok = snapshotDialog(missing, out.filePath(QStringLiteral("dialog_fresh.png")))
        && snapshotDialog(full, out.filePath(QStringLiteral("dialog_full.png")))
        && snapshotSchemeList(full, out.filePath(QStringLiteral("scheme_list.png")))
        && snapshotColourMenu(out.filePath(QStringLiteral("colour_menu.png")))
        && snapshotFontBox(out.filePath(QStringLiteral("font_box.png")));
    return ok ? 0 : 1;
}
