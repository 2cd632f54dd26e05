#include "scoreboard/settings_dialog/settingsdialog.h"

#include "scoreboard/display/logopicture.h"
#include "scoreboard/display/placedwidget.h"
#include "scoreboard/display/servelight.h"
#include "scoreboard/match/countingscheme.h"
#include "scoreboard/settings/fontspec.h"
#include "scoreboard/settings/programfolder.h"
#include "scoreboard/settings/remotelinksettings.h"
#include "scoreboard/settings/settingkeys.h"
#include "scoreboard/settings/settingsbatch.h"
#include "scoreboard/settings/settingsfile.h"
#include "scoreboard/settings/settingswriteerror.h"
#include "scoreboard/settings_dialog/coloredit.h"
#include "scoreboard/settings_dialog/settingsdialogservices.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QToolButton>

#include <limits>

namespace {

constexpr int LabelGap = 6;
constexpr QSize ColorEditSize(80, 20);
constexpr QSize FontButtonSize(26, 23);
constexpr QSize BrowseButtonSize(27, 22);
constexpr QSize ButtonSize(75, 25);
// Beside each logo's browse button, as far as the dialog's right margin.
constexpr QSize LogoPreviewSize(62, 28);
constexpr int DialogMargin = 8;
// The row of the doubles partners stands under the players' names; every
// row below moves down by its height.
constexpr int PairRowTop = 125;
constexpr int PairRowHeight = 28;

// What each counting scheme means, for the organiser choosing one; the file
// keeps the scheme's name, which the remote shows too. Short enough to stand
// whole in the list's face. A scheme missing here is listed by its bare name.
struct SchemeCaption {
    const char* name;
    const char* caption;
};
const SchemeCaption SchemeCaptions[] = {
    {"3x21", "3×21 三局两胜 每局21分"},
    {"3x15", "3×15 三局两胜 每局15分"},
    {"2x21+11", "2×21+11 决胜局11分"},
    {"1x21", "1×21 一局21分"},
    {"5x11", "5×11 五局三胜 每局11分"},
};

QString schemeCaption(const char* name)
{
    for (const SchemeCaption& entry : SchemeCaptions) {
        if (qstrcmp(entry.name, name) == 0)
            return QString::fromUtf8(entry.caption);
    }
    return QString::fromLatin1(name);
}

ColorEdit* colorEdit(QWidget* parent, const char* name, int left, int top)
{
    return placeWidget<ColorEdit>(parent, name, QRect(QPoint(left, top), ColorEditSize));
}

// Labels end a few pixels short of their control, on its vertical centre.
void labelFor(QWidget* control, const QString& caption)
{
    auto* label = new QLabel(caption, control->parentWidget());
    label->setBuddy(control);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int width = label->fontMetrics().horizontalAdvance(caption) + 2;
    label->setGeometry(control->x() - LabelGap - width, control->y(), width, control->height());
}

QComboBox* dropDownList(QWidget* parent, const char* name, const QRect& place, const QStringList& items)
{
    auto* list = placeWidget<QComboBox>(parent, name, place);
    list->addItems(items);
    return list;
}

// The places were drawn for the Windows look; where this desktop's style
// needs more room for a caption, the control grows to the right rather than
// cutting its text.
void growToFit(QWidget* control)
{
    control->resize(qMax(control->width(), control->sizeHint().width()), control->height());
}

void setListIndex(QComboBox* list, int index)
{
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

// Whole numbers with the locale's thousands separators, even where the
// locale (C among them) leaves them out by default.
QSpinBox* numberEdit(QWidget* parent, const char* name, const QRect& place)
{
    auto* edit = placeWidget<QSpinBox>(parent, name, place);
    edit->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLocale locale = edit->locale();
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    edit->setLocale(locale);
    edit->setGroupSeparatorShown(true);
    return edit;
}

QIcon lightIcon(int index)
{
    QColor bright;
    serveLightTones(index, &bright, nullptr);
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(Qt::darkGray));
        painter.setBrush(bright);
        painter.drawEllipse(QRectF(0.5, 0.5, 11, 11));
    }
    return QIcon(pixmap);
}

void separatorLine(QWidget* parent, int top)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(8, top, parent->width() - 16, 2);
}

QToolButton* smallButton(QWidget* parent, const char* name, const QRect& place, const QString& caption)
{
    auto* button = placeWidget<QToolButton>(parent, name, place);
    button->setText(caption);
    return button;
}

} // namespace

SettingsDialog::SettingsDialog(
    SettingsFile& settings, const QString& programFolder, SettingsDialogServices& services, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_programFolder(programFolder)
    , m_services(services)
{
    setObjectName(QStringLiteral("frmSet"));
    setWindowTitle(QStringLiteral("设置"));
    setFixedSize(427, 550 + PairRowHeight);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);

    createControls();
    createFontButtons();
    createButtons();
    createPairRow();

    fillFromSettings();
    // The board plays the counting scheme's number of games whatever the
    // file says.
    m_matchFormatCombo->setCurrentIndex(0);
    m_matchFormatCombo->setEnabled(false);
}

void SettingsDialog::createControls()
{
    m_matchFormatCombo = dropDownList(this, "cbb_mode", QRect(81, 9, 101, 20),
        {QStringLiteral("三局两胜制"), QStringLiteral("五局三胜制"), QStringLiteral("七局四胜制")});
    labelFor(m_matchFormatCombo, QStringLiteral("赛制"));
    m_firstServeARadio = placeWidget<QRadioButton>(this, "rb1", QRect(312, 10, 25, 15));
    m_firstServeARadio->setText(QStringLiteral("1"));
    labelFor(m_firstServeARadio, QStringLiteral("首局发球权"));
    m_firstServeBRadio = placeWidget<QRadioButton>(this, "rb2", QRect(350, 10, 25, 15));
    m_firstServeBRadio->setText(QStringLiteral("2"));

    m_titleEdit = placeWidget<QLineEdit>(this, "edt_title", QRect(81, 39, 294, 20));
    labelFor(m_titleEdit, QStringLiteral("标题"));
    m_teamAEdit = placeWidget<QLineEdit>(this, "edt_term1", QRect(81, 67, 130, 20));
    labelFor(m_teamAEdit, QStringLiteral("参赛队1"));
    m_teamBEdit = placeWidget<QLineEdit>(this, "edt_term2", QRect(245, 67, 130, 20));
    labelFor(m_teamBEdit, QStringLiteral("2"));
    m_playerAEdit = placeWidget<QLineEdit>(this, "edt_xm1", QRect(81, 96, 130, 20));
    labelFor(m_playerAEdit, QStringLiteral("选手1"));
    m_playerBEdit = placeWidget<QLineEdit>(this, "edt_xm2", QRect(245, 96, 130, 20));
    labelFor(m_playerBEdit, QStringLiteral("2"));

    m_logoAEdit = placeWidget<QLineEdit>(this, "edt_logo1", QRect(81, 127, 244, 20));
    labelFor(m_logoAEdit, QStringLiteral("旗帜1"));
    m_browseLogoAButton
        = smallButton(this, "RzBitBtn2", QRect(QPoint(324, 125), BrowseButtonSize), QStringLiteral("…"));
    connect(m_browseLogoAButton, &QToolButton::clicked, this, [this] { browseLogo(m_logoAEdit); });
    logoPreview(m_logoAEdit, "img_logo1");
    m_logoBEdit = placeWidget<QLineEdit>(this, "edt_logo2", QRect(81, 157, 244, 20));
    labelFor(m_logoBEdit, QStringLiteral("旗帜2"));
    m_browseLogoBButton
        = smallButton(this, "RzBitBtn3", QRect(QPoint(324, 156), BrowseButtonSize), QStringLiteral("…"));
    connect(m_browseLogoBButton, &QToolButton::clicked, this, [this] { browseLogo(m_logoBEdit); });
    logoPreview(m_logoBEdit, "img_logo2");

    // The logo height is fixed by the board's design; it is shown, not edited.
    m_logoHeightEdit = numberEdit(this, "RzNumericEdit1", QRect(81, 186, 80, 20));
    m_logoHeightEdit->setValue(140);
    m_logoHeightEdit->setEnabled(false);
    labelFor(m_logoHeightEdit, QStringLiteral("旗帜高度"));
    m_logoWidthEdit = numberEdit(this, "edt_image_W", QRect(245, 186, 80, 20));
    labelFor(m_logoWidthEdit, QStringLiteral("旗帜宽度"));

    m_gamesWonColorEdit = colorEdit(this, "ColorEdit_Game", 81, 216);
    labelFor(m_gamesWonColorEdit, QStringLiteral("比局"));
    m_showModeCombo = dropDownList(this, "cbb_showMode", QRect(245, 216, 101, 20),
        {QStringLiteral("上参赛队下选手"), QStringLiteral("上选手下旗帜")});
    labelFor(m_showModeCombo, QStringLiteral("展示模式"));
    m_pointsColorEdit = colorEdit(this, "ColorEdit_score", 81, 246);
    labelFor(m_pointsColorEdit, QStringLiteral("分数"));
    m_serveLightColorCombo = dropDownList(this, "cb_fqqColor", QRect(245, 246, 80, 20),
        {QStringLiteral("白"), QStringLiteral("蓝"), QStringLiteral("红"), QStringLiteral("绿"), QStringLiteral("黄"),
            QStringLiteral("海蓝"), QStringLiteral("紫")});
    for (int i = 0; i < m_serveLightColorCombo->count(); ++i)
        m_serveLightColorCombo->setItemIcon(i, lightIcon(i));
    labelFor(m_serveLightColorCombo, QStringLiteral("发球权"));
    m_countdownColorEdit = colorEdit(this, "ColorEdit_Pause", 81, 275);
    labelFor(m_countdownColorEdit, QStringLiteral("暂停时间"));
    m_timeoutMarkerColorEdit = colorEdit(this, "ColorEdit_T", 245, 276);
    labelFor(m_timeoutMarkerColorEdit, QStringLiteral("暂停标志T"));
    m_backgroundColorEdit = colorEdit(this, "ColorEdit_back", 81, 305);
    labelFor(m_backgroundColorEdit, QStringLiteral("背景"));
    m_addressEdit = placeWidget<QLineEdit>(this, "edt_IP", QRect(245, 306, 150, 20));
    labelFor(m_addressEdit, QStringLiteral("IP"));
    m_bannerTextEdit = placeWidget<QLineEdit>(this, "edt_end", QRect(82, 334, 164, 20));
    labelFor(m_bannerTextEdit, QStringLiteral("比赛结束"));
    // Here, and not on the board where the spectators would read it.
    m_pairingCodeEdit = placeWidget<QLineEdit>(this, "edt_PairingCode", QRect(340, 334, 55, 20));
    m_pairingCodeEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(PairingCodeLength)), m_pairingCodeEdit));
    m_pairingCodeEdit->setMaxLength(PairingCodeLength);
    labelFor(m_pairingCodeEdit, QStringLiteral("配对码"));

    separatorLine(this, 363);

    m_gameNumberColorEdit = colorEdit(this, "ColorEdit_GameNo", 81, 380);
    labelFor(m_gameNumberColorEdit, QStringLiteral("局序号"));
    m_gameScoreColorEdit = colorEdit(this, "ColorEdit_GameScore", 245, 380);
    labelFor(m_gameScoreColorEdit, QStringLiteral("局比分"));
    m_winningCellColorEdit = colorEdit(this, "ColorEdit_Win", 81, 408);
    labelFor(m_winningCellColorEdit, QStringLiteral("胜方底色"));
    m_matchNameEdit = placeWidget<QLineEdit>(this, "Edit_MatchName", QRect(245, 408, 150, 20));
    labelFor(m_matchNameEdit, QStringLiteral("比赛名称"));
    m_gamesWonBoxDigitsColorEdit = colorEdit(this, "ColorEdit_GameColor_B", 81, 435);
    labelFor(m_gamesWonBoxDigitsColorEdit, QStringLiteral("比局字体"));
    m_gamesWonBoxBackgroundColorEdit = colorEdit(this, "ColorEdit_GameBack_B", 245, 435);
    labelFor(m_gamesWonBoxBackgroundColorEdit, QStringLiteral("比局底色"));
    m_separatorColorEdit = colorEdit(this, "ColorEdit_Separator1", 81, 464);
    labelFor(m_separatorColorEdit, QStringLiteral("隔离条色1"));
    m_scoringCombo = dropDownList(this, "cbb_Scoring", QRect(245, 464, 101, 20), {});
    for (const CountingScheme& scheme : builtInCountingSchemes())
        m_scoringCombo->addItem(schemeCaption(scheme.name), QString::fromLatin1(scheme.name));
    labelFor(m_scoringCombo, QStringLiteral("计分制"));

    separatorLine(this, 500);

    for (QComboBox* list : findChildren<QComboBox*>())
        growToFit(list);
    for (QRadioButton* radio : findChildren<QRadioButton*>())
        growToFit(radio);
    // The schemes' words outgrow the place drawn for their bare names: the
    // list stops at the dialog's margin, its drop-down as wide as its words.
    m_scoringCombo->resize(width() - DialogMargin - m_scoringCombo->x(), m_scoringCombo->height());
    m_scoringCombo->view()->setMinimumWidth(m_scoringCombo->view()->sizeHintForColumn(0) + 2 * DialogMargin);

    // Mixing a colour of one's own goes through the same box as everywhere
    // else in the dialog, so it can be answered in its place.
    for (ColorEdit* edit : findChildren<ColorEdit*>()) {
        edit->setCustomColorChooser(
            [this](QWidget* parent, const QColor& current) { return m_services.chooseColor(parent, current); });
    }
}

// Made after the rest, so the rows below it are moved down as one.
void SettingsDialog::createPairRow()
{
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w->y() >= PairRowTop - 5)
            w->move(w->x(), w->y() + PairRowHeight);
    }
    m_playerA2Edit = placeWidget<QLineEdit>(this, "edt_xm1b", QRect(81, PairRowTop, 130, 20));
    labelFor(m_playerA2Edit, QStringLiteral("搭档1"));
    m_playerB2Edit = placeWidget<QLineEdit>(this, "edt_xm2b", QRect(245, PairRowTop, 130, 20));
    labelFor(m_playerB2Edit, QStringLiteral("2"));
    m_doublesCheck = placeWidget<QCheckBox>(this, "chk_Doubles", QRect(379, PairRowTop, 44, 20));
    m_doublesCheck->setText(QStringLiteral("双打"));
    // Where the desktop's style draws a wider box, the caption stays whole
    // and the box stops at the dialog's margin.
    m_doublesCheck->resize(qMax(m_doublesCheck->width(), m_doublesCheck->sizeHint().width()), 20);
    if (m_doublesCheck->geometry().right() > width() - 2)
        m_doublesCheck->move(width() - 2 - m_doublesCheck->width(), PairRowTop);
    // Tab goes from the first players to their partners before the logos.
    setTabOrder(m_playerBEdit, m_playerA2Edit);
    setTabOrder(m_playerA2Edit, m_playerB2Edit);
    setTabOrder(m_playerB2Edit, m_doublesCheck);
    setTabOrder(m_doublesCheck, m_logoAEdit);
}

void SettingsDialog::createFontButtons()
{
    struct FontButton {
        const char* name;
        QPoint place;
        Setting font;
    };
    const FontButton buttons[] = {
        {"btn_font_title", {376, 32}, Setting::TitleFont},
        {"btn_font_term", {377, 65}, Setting::TeamFont},
        {"btn_font_person", {378, 94}, Setting::PlayerFont},
        {"btn_font_end", {246, 332}, Setting::BannerFont},
    };
    for (const FontButton& entry : buttons) {
        QToolButton* button = smallButton(this, entry.name, QRect(entry.place, FontButtonSize), QStringLiteral("字"));
        button->setToolTip(QStringLiteral("字体"));
        const Setting font = entry.font;
        connect(button, &QToolButton::clicked, this, [this, font] { chooseFont(font); });
    }
}

void SettingsDialog::createButtons()
{
    m_okButton = placeWidget<QPushButton>(this, "text", QRect(QPoint(112, 514), ButtonSize));
    m_okButton->setText(QStringLiteral("确定"));
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &SettingsDialog::confirm);
    // Esc and the close box reject the dialog on their own.
    m_cancelButton = placeWidget<QPushButton>(this, "btn_cancel", QRect(QPoint(240, 514), ButtonSize));
    m_cancelButton->setText(QStringLiteral("取消"));
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void SettingsDialog::fillFromSettings()
{
    const auto dialogInteger
        = [this](Setting id) { return readIntegerSetting(m_settings, id, SettingsReader::Dialog); };
    showAddress();
    showText(m_bannerTextEdit, Setting::BannerText);
    showText(m_titleEdit, Setting::Title);
    showText(m_teamAEdit, Setting::TeamA);
    showText(m_teamBEdit, Setting::TeamB);
    showText(m_playerAEdit, Setting::PlayerA);
    showText(m_playerBEdit, Setting::PlayerB);
    showText(m_playerA2Edit, Setting::PlayerA2);
    showText(m_playerB2Edit, Setting::PlayerB2);
    m_doublesCheck->setChecked(readBoolSetting(m_settings, Setting::Doubles, SettingsReader::Dialog));
    showText(m_logoAEdit, Setting::LogoA);
    showText(m_logoBEdit, Setting::LogoB);
    setListIndex(m_showModeCombo, dialogInteger(Setting::ShowMode));
    setListIndex(m_matchFormatCombo, dialogInteger(Setting::MatchFormatIndex));
    // An unknown name is offered as the scheme the board plays for it.
    const QByteArray scoring = readTextSetting(m_settings, Setting::Scoring, SettingsReader::Dialog);
    setListIndex(m_scoringCombo, m_scoringCombo->findData(QString::fromLatin1(countingSchemeNamed(scoring).name)));
    showColor(m_backgroundColorEdit, Setting::BackgroundColor);
    showColor(m_gamesWonColorEdit, Setting::GamesWonColor);
    showColor(m_pointsColorEdit, Setting::PointsColor);
    showColor(m_winningCellColorEdit, Setting::WinningCellColor);
    setListIndex(m_serveLightColorCombo, dialogInteger(Setting::ServeLightColorIndex));
    showColor(m_gameNumberColorEdit, Setting::GameNumberColor);
    showColor(m_gameScoreColorEdit, Setting::GameScoreColor);
    showColor(m_gamesWonBoxDigitsColorEdit, Setting::GamesWonBoxDigitsColor);
    showColor(m_gamesWonBoxBackgroundColorEdit, Setting::GamesWonBoxBackgroundColor);
    showColor(m_separatorColorEdit, Setting::SeparatorColor);
    showColor(m_countdownColorEdit, Setting::CountdownColor);
    showColor(m_timeoutMarkerColorEdit, Setting::TimeoutMarkerColor);
    m_logoWidthEdit->setValue(dialogInteger(Setting::LogoWidth));
    showText(m_matchNameEdit, Setting::MatchName);
    showPairingCode();
    const bool firstServeA = readBoolSetting(m_settings, Setting::FirstServeA, SettingsReader::Dialog);
    m_firstServeARadio->setChecked(firstServeA);
    m_firstServeBRadio->setChecked(!firstServeA);
}

// A fresh file gets its keys in the order they are set here, the order the
// files in use already have; keep it.
SettingsBatch SettingsDialog::settingsToStore() const
{
    SettingsBatch batch;
    storeAddress(batch);
    storeText(batch, Setting::BannerText, m_bannerTextEdit);
    storeText(batch, Setting::MatchName, m_matchNameEdit);
    storeText(batch, Setting::Title, m_titleEdit);
    storeText(batch, Setting::TeamA, m_teamAEdit);
    storeText(batch, Setting::TeamB, m_teamBEdit);
    batch.setInteger(Setting::ShowMode, m_showModeCombo->currentIndex());
    storeText(batch, Setting::PlayerA, m_playerAEdit);
    storeText(batch, Setting::PlayerB, m_playerBEdit);
    storeText(batch, Setting::PlayerA2, m_playerA2Edit);
    storeText(batch, Setting::PlayerB2, m_playerB2Edit);
    batch.setBool(Setting::Doubles, m_doublesCheck->isChecked());
    storeText(batch, Setting::LogoA, m_logoAEdit);
    storeText(batch, Setting::LogoB, m_logoBEdit);
    // The list is locked at its first entry; the board ignores the key and
    // plays the number of games of the counting scheme.
    batch.setInteger(Setting::MatchFormatIndex, 0);
    storeScoring(batch);
    storeColor(batch, Setting::BackgroundColor, m_backgroundColorEdit);
    storeColor(batch, Setting::GamesWonColor, m_gamesWonColorEdit);
    storeColor(batch, Setting::WinningCellColor, m_winningCellColorEdit);
    storeColor(batch, Setting::PointsColor, m_pointsColorEdit);
    batch.setInteger(Setting::ServeLightColorIndex, m_serveLightColorCombo->currentIndex());
    storeColor(batch, Setting::GameNumberColor, m_gameNumberColorEdit);
    storeColor(batch, Setting::GameScoreColor, m_gameScoreColorEdit);
    storeColor(batch, Setting::GamesWonBoxDigitsColor, m_gamesWonBoxDigitsColorEdit);
    storeColor(batch, Setting::GamesWonBoxBackgroundColor, m_gamesWonBoxBackgroundColorEdit);
    storeColor(batch, Setting::SeparatorColor, m_separatorColorEdit);
    storeColor(batch, Setting::CountdownColor, m_countdownColorEdit);
    storeColor(batch, Setting::TimeoutMarkerColor, m_timeoutMarkerColorEdit);
    batch.setInteger(Setting::LogoWidth, m_logoWidthEdit->value());
    batch.setBool(Setting::FirstServeA, m_firstServeARadio->isChecked());
    storePairingCode(batch);
    storeFonts(batch);
    return batch;
}

void SettingsDialog::storeToSettings()
{
    settingsToStore().writeTo(m_settings);
}

void SettingsDialog::confirm()
{
    try {
        storeToSettings();
    } catch (const SettingsWriteError& error) {
        // Left open with every field and font as it was, so the operator can
        // fix the cause and confirm again.
        m_services.showError(this, QString::fromLocal8Bit(error.what()));
        return;
    }
    accept();
}

// The box offers the font as it will be stored: one chosen earlier in this
// dialog, or the one in the file.
void SettingsDialog::chooseFont(Setting font)
{
    const auto chosenBefore = m_chosenFonts.find(font);
    const FontSpec current = chosenBefore != m_chosenFonts.end()
        ? chosenBefore->second
        : loadFontSpec(m_settings, font, SettingsReader::Dialog);
    const std::optional<FontSpec> chosen = m_services.chooseFont(this, current);
    if (chosen)
        m_chosenFonts[font] = *chosen;
}

void SettingsDialog::browseLogo(QLineEdit* edit)
{
    const QString path = m_services.choosePicture(this, pictureFolder(edit->text()));
    if (!path.isEmpty())
        edit->setText(QDir::toNativeSeparators(path));
}

// The box opens where the current logo lies, or in the program's folder,
// where bare logo names are looked for.
QString SettingsDialog::pictureFolder(const QString& logo) const
{
    if (logo.isEmpty())
        return m_programFolder;
    return QFileInfo(resolveFilePath(logo, m_programFolder)).absolutePath();
}

void SettingsDialog::showText(QLineEdit* edit, Setting id)
{
    edit->setText(QString::fromLocal8Bit(readTextSetting(m_settings, id, SettingsReader::Dialog)));
    // A long value shows its beginning, as an edit does when first opened.
    edit->setCursorPosition(0);
}

void SettingsDialog::storeText(SettingsBatch& batch, Setting id, const QLineEdit* edit)
{
    batch.setText(id, edit->text().toLocal8Bit());
}

void SettingsDialog::showColor(ColorEdit* edit, Setting id)
{
    edit->setStoredColor(readIntegerSetting(m_settings, id, SettingsReader::Dialog));
}

void SettingsDialog::storeColor(SettingsBatch& batch, Setting id, const ColorEdit* edit)
{
    batch.setInteger(id, edit->storedColor());
}

// Next to the edit's browse button: the picture the board will show, or
// nothing when the name leads to no picture it can load.
QLabel* SettingsDialog::logoPreview(QLineEdit* edit, const char* name)
{
    const QPoint place(edit->geometry().right() + BrowseButtonSize.width() + 4,
        edit->geometry().center().y() - LogoPreviewSize.height() / 2 + 1);
    auto* preview = placeWidget<QLabel>(this, name, QRect(place, LogoPreviewSize));
    preview->resize(qMin(preview->width(), width() - DialogMargin - preview->x()), preview->height());
    preview->setFrameShape(QFrame::StyledPanel);
    preview->setFrameShadow(QFrame::Sunken);
    preview->setAlignment(Qt::AlignCenter);
    connect(edit, &QLineEdit::textChanged, preview,
        [this, preview](const QString& logo) { showLogoPreview(preview, logo); });
    return preview;
}

// Read as the board reads it, so a picture the board would refuse shows
// no preview either.
void SettingsDialog::showLogoPreview(QLabel* preview, const QString& logo) const
{
    preview->clear();
    const QString path = resolveFilePath(logo, m_programFolder);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const LogoPicture picture = LogoPicture::read(path);
    if (!picture.loaded() || picture.pixmap.isNull())
        return;
    preview->setPixmap(
        picture.pixmap.scaled(preview->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The server listens on [SYSTEM] IP; an address only an older dialog stored,
// in [SYS], is offered in its place, so confirming carries it over.
void SettingsDialog::showAddress()
{
    const QByteArray older = readTextSetting(m_settings, Setting::DialogAddress, SettingsReader::Dialog);
    m_addressEdit->setText(QString::fromLocal8Bit(readTextSetting(m_settings, Setting::ServerAddress, older)));
    m_addressEdit->setCursorPosition(0);
}

// Both keys, so a file stays right for the older dialog too. A missing
// [SYSTEM] IP and an empty one both mean every address, so an empty field
// adds no key to a file without one.
void SettingsDialog::storeAddress(SettingsBatch& batch) const
{
    const QByteArray address = m_addressEdit->text().toLocal8Bit();
    storeText(batch, Setting::DialogAddress, m_addressEdit);
    if (address != readTextSetting(m_settings, Setting::ServerAddress, QByteArray()))
        batch.setText(Setting::ServerAddress, address);
}

// The code the board will use, made and stored now when the file has none,
// so the operator can hand it out before the server first starts.
void SettingsDialog::showPairingCode()
{
    QByteArray code;
    try {
        code = pairingCodeOf(m_settings);
    } catch (const SettingsWriteError&) {
        // The dialog still opens: a new code is shown and stored at 确定,
        // which reports the file's refusal if it lasts.
        code = makePairingCode();
    }
    m_pairingCodeEdit->setText(QString::fromLatin1(code));
}

// Written only when changed, so a confirm leaves a file without a code as it
// was; a code cut short in the field is not taken.
void SettingsDialog::storePairingCode(SettingsBatch& batch) const
{
    const QByteArray code = m_pairingCodeEdit->text().toLatin1();
    if (!isPairingCode(code) || code == readTextSetting(m_settings, Setting::PairingCode, QByteArray()).trimmed())
        return;
    batch.setText(Setting::PairingCode, code);
    // A new code is how a lost phone is shut out: every device paired under
    // the old one must show the new code.
    batch.setText(Setting::DeviceKeys, QByteArray());
}

void SettingsDialog::storeScoring(SettingsBatch& batch) const
{
    batch.setText(Setting::Scoring, m_scoringCombo->currentData().toString().toLatin1());
}

void SettingsDialog::storeFonts(SettingsBatch& batch) const
{
    for (const auto& [which, font] : m_chosenFonts)
        batch.setFont(which, font);
}
