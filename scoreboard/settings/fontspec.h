#pragma once

#include "scoreboard/settings/settingkeys.h"
#include "scoreboard/settings/settingsfile.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

struct FontStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    friend bool operator==(const FontStyle& a, const FontStyle& b)
    {
        return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline && a.strikeOut == b.strikeOut;
    }
    friend bool operator!=(const FontStyle& a, const FontStyle& b) { return !(a == b); }
};

// A font as oru.ini keeps it; a default one is what an empty file gives. The
// colour is the stored signed 32-bit value (0x00BBGGRR, or 0xFFxxxxxx for a
// system colour); turning it into a QColor and the whole into a QFont is the
// display's business.
struct FontSpec {
    QByteArray name = FontKeys::defaultName;
    int size = FontKeys::defaultSize;
    qint32 color = FontKeys::defaultColor;
    FontStyle style;

    friend bool operator==(const FontSpec& a, const FontSpec& b)
    {
        return a.name == b.name && a.size == b.size && a.color == b.color && a.style == b.style;
    }
    friend bool operator!=(const FontSpec& a, const FontSpec& b) { return !(a == b); }
};

// "[fsBold,fsItalic,fsUnderline,fsStrikeOut]" with only the set flags, in
// that order; "[]" for none.
QByteArray fontStyleToText(FontStyle style);

// Each flag is set when its word occurs anywhere in the text, case-sensitive;
// brackets, commas and anything else are ignored.
FontStyle textToFontStyle(const QByteArray& text);

// prefix_FontName, _FontSize, _FontColor and _FontStyle in that order, for
// a write together with other keys.
QList<SettingsEntry> fontSpecEntries(const FontSpec& font, const QByteArray& section, const QByteArray& prefix);

// Writes the four keys of fontSpecEntries in one replace of the file, so a
// refused write leaves the old font whole. Throws SettingsWriteError.
void saveFontSpec(SettingsFile& file, const FontSpec& font, const QByteArray& section, const QByteArray& prefix);
void saveFontSpec(SettingsFile& file, const FontSpec& font, Setting which);

// Missing keys give the default face, sizeDefault, black and no style; a size
// that cannot be drawn (0, negative, or past 400 points) gives sizeDefault too.
FontSpec loadFontSpec(const SettingsFile& file, const QByteArray& section, const QByteArray& prefix,
    int sizeDefault = FontKeys::defaultSize);
// The font of a Font row of the key table, with the reader's size default.
FontSpec loadFontSpec(const SettingsFile& file, Setting which, SettingsReader reader);
