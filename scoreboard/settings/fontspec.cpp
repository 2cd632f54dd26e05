#include "scoreboard/settings/fontspec.h"

#include "scoreboard/settings/settingsfile.h"

namespace {

const char BoldWord[] = "fsBold";
const char ItalicWord[] = "fsItalic";
const char UnderlineWord[] = "fsUnderline";
const char StrikeOutWord[] = "fsStrikeOut";

void appendWord(QByteArray& text, bool isSet, const char* word)
{
    if (!isSet)
        return;
    if (text != "[")
        text += ',';
    text += word;
}

// Larger than the whole board is tall: a typing slip, not a wish.
const int LargestDrawableSize = 400;

int drawableSize(int stored, int sizeDefault)
{
    return stored > 0 && stored <= LargestDrawableSize ? stored : sizeDefault;
}

int sizeDefaultFor(Setting which, SettingsReader reader)
{
    Q_ASSERT(settingKey(which).type == SettingType::Font);
    return readerDefault(which, reader).number;
}

} // namespace

QByteArray fontStyleToText(FontStyle style)
{
    QByteArray text("[");
    appendWord(text, style.bold, BoldWord);
    appendWord(text, style.italic, ItalicWord);
    appendWord(text, style.underline, UnderlineWord);
    appendWord(text, style.strikeOut, StrikeOutWord);
    return text + ']';
}

FontStyle textToFontStyle(const QByteArray& text)
{
    FontStyle style;
    style.bold = text.contains(BoldWord);
    style.italic = text.contains(ItalicWord);
    style.underline = text.contains(UnderlineWord);
    style.strikeOut = text.contains(StrikeOutWord);
    return style;
}

QList<SettingsEntry> fontSpecEntries(const FontSpec& font, const QByteArray& section, const QByteArray& prefix)
{
    return {
        {section, prefix + FontKeys::nameSuffix, font.name},
        {section, prefix + FontKeys::sizeSuffix, QByteArray::number(font.size)},
        {section, prefix + FontKeys::colorSuffix, QByteArray::number(font.color)},
        {section, prefix + FontKeys::styleSuffix, fontStyleToText(font.style)},
    };
}

void saveFontSpec(SettingsFile& file, const FontSpec& font, const QByteArray& section, const QByteArray& prefix)
{
    file.writeAll(fontSpecEntries(font, section, prefix));
}

void saveFontSpec(SettingsFile& file, const FontSpec& font, Setting which)
{
    const SettingKey& row = settingKey(which);
    saveFontSpec(file, font, row.section, row.key);
}

FontSpec loadFontSpec(const SettingsFile& file, const QByteArray& section, const QByteArray& prefix, int sizeDefault)
{
    FontSpec font;
    font.name = file.readString(section, prefix + FontKeys::nameSuffix, FontKeys::defaultName);
    font.size = drawableSize(file.readInteger(section, prefix + FontKeys::sizeSuffix, sizeDefault), sizeDefault);
    font.color = file.readInteger(section, prefix + FontKeys::colorSuffix, FontKeys::defaultColor);
    font.style = textToFontStyle(file.readString(section, prefix + FontKeys::styleSuffix, FontKeys::defaultStyle));
    return font;
}

FontSpec loadFontSpec(const SettingsFile& file, Setting which, SettingsReader reader)
{
    const SettingKey& row = settingKey(which);
    return loadFontSpec(file, row.section, row.key, sizeDefaultFor(which, reader));
}
