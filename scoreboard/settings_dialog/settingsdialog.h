#pragma once

#include "scoreboard/settings/fontspec.h"
#include "scoreboard/settings/settingkeys.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <map>

class ColorEdit;
class QComboBox;
class QLabel;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class SettingsBatch;
class SettingsDialogServices;
class SettingsFile;

// The settings dialog "设置". Made afresh for each opening, it shows what
// oru.ini holds now, and the board's own default for a key the file lacks, so
// it opens showing what the board shows; it writes every display setting back
// on "确定", in one replace of the file. Opening it stores the pairing code
// the board will use when the file has none yet, so the code shown is the one
// remotes must prove. A font chosen through one of the four font buttons is
// kept with the other fields and written with them, or dropped with them by
// "取消". The running match is not touched.
class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    explicit SettingsDialog(SettingsFile& settings, const QString& programFolder, SettingsDialogServices& services,
        QWidget* parent = nullptr);

    void fillFromSettings();
    // Every field and every chosen font in one write. Throws
    // SettingsWriteError when the file refuses it; the file is then left
    // exactly as it was.
    void storeToSettings();

private:
    void createControls();
    void createFontButtons();
    void createButtons();
    void createPairRow();
    void confirm();
    void chooseFont(Setting font);
    void browseLogo(QLineEdit* edit);
    QString pictureFolder(const QString& logo) const;
    QLabel* logoPreview(QLineEdit* edit, const char* name);
    void showLogoPreview(QLabel* preview, const QString& logo) const;
    void showAddress();
    void storeAddress(SettingsBatch& batch) const;
    void showPairingCode();
    void storePairingCode(SettingsBatch& batch) const;
    void storeScoring(SettingsBatch& batch) const;
    void storeFonts(SettingsBatch& batch) const;
    SettingsBatch settingsToStore() const;

    void showText(QLineEdit* edit, Setting id);
    static void storeText(SettingsBatch& batch, Setting id, const QLineEdit* edit);
    void showColor(ColorEdit* edit, Setting id);
    static void storeColor(SettingsBatch& batch, Setting id, const ColorEdit* edit);

    SettingsFile& m_settings;
    QString m_programFolder;
    SettingsDialogServices& m_services;
    // Fonts confirmed in their font box, waiting for 确定.
    std::map<Setting, FontSpec> m_chosenFonts;

    QComboBox* m_matchFormatCombo = nullptr;
    QRadioButton* m_firstServeARadio = nullptr;
    QRadioButton* m_firstServeBRadio = nullptr;
    QLineEdit* m_titleEdit = nullptr;
    QLineEdit* m_teamAEdit = nullptr;
    QLineEdit* m_teamBEdit = nullptr;
    QLineEdit* m_playerAEdit = nullptr;
    QLineEdit* m_playerBEdit = nullptr;
    // Doubles: the second player of each side, on the row under the first.
    QLineEdit* m_playerA2Edit = nullptr;
    QLineEdit* m_playerB2Edit = nullptr;
    QCheckBox* m_doublesCheck = nullptr;
    QLineEdit* m_logoAEdit = nullptr;
    QLineEdit* m_logoBEdit = nullptr;
    QToolButton* m_browseLogoAButton = nullptr;
    QToolButton* m_browseLogoBButton = nullptr;
    QSpinBox* m_logoHeightEdit = nullptr;
    QSpinBox* m_logoWidthEdit = nullptr;
    ColorEdit* m_gamesWonColorEdit = nullptr;
    QComboBox* m_showModeCombo = nullptr;
    QComboBox* m_scoringCombo = nullptr;
    ColorEdit* m_pointsColorEdit = nullptr;
    QComboBox* m_serveLightColorCombo = nullptr;
    ColorEdit* m_countdownColorEdit = nullptr;
    ColorEdit* m_timeoutMarkerColorEdit = nullptr;
    ColorEdit* m_backgroundColorEdit = nullptr;
    QLineEdit* m_addressEdit = nullptr;
    QLineEdit* m_bannerTextEdit = nullptr;
    QLineEdit* m_pairingCodeEdit = nullptr;
    ColorEdit* m_gameNumberColorEdit = nullptr;
    ColorEdit* m_gameScoreColorEdit = nullptr;
    ColorEdit* m_winningCellColorEdit = nullptr;
    QLineEdit* m_matchNameEdit = nullptr;
    ColorEdit* m_gamesWonBoxDigitsColorEdit = nullptr;
    ColorEdit* m_gamesWonBoxBackgroundColorEdit = nullptr;
    ColorEdit* m_separatorColorEdit = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
