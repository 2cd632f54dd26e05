#include "scoreboard/settings/fontspec.h"

#include "scoreboard/settings/settingsfile.h"

namespace {

const char kBoldWord[] = "fsBold";
const char kItalicWord[] = "fsItalic";
const char kUnderlineWord[] = "fsUnderline";
const char kStrikeOutWord[] = "fsStrikeOut";

void appendWord(QByteArray& text, bool isSet, const char* word)
{
    if (!isSet)
        return;
    if (text != "[")
        text += ',';
    text += word;
}

} // namespace

QByteArray FontStyleToText(FontStyle style)
{
    QByteArray text("[");
    appendWord(text, style.bold, kBoldWord);
    appendWord(text, style.italic, kItalicWord);
    appendWord(text, style.underline, kUnderlineWord);
    appendWord(text, style.strikeOut, kStrikeOutWord);
    return text + ']';
}

FontStyle TextToFontStyle(const QByteArray& text)
{
    FontStyle style;
    style.bold = text.contains(kBoldWord);
    style.italic = text.contains(kItalicWord);
    style.underline = text.contains(kUnderlineWord);
    style.strikeOut = text.contains(kStrikeOutWord);
    return style;
}

void SaveFontSpec(SettingsFile& file, const FontSpec& font, const QByteArray& section,
                  const QByteArray& prefix)
{
    file.writeString(section, prefix + "_FontName", font.name);
    file.writeInteger(section, prefix + "_FontSize", font.size);
    file.writeInteger(section, prefix + "_FontColor", font.color);
    file.writeString(section, prefix + "_FontStyle", FontStyleToText(font.style));
}

FontSpec LoadFontSpec(const SettingsFile& file, const QByteArray& section,
                      const QByteArray& prefix, int sizeDefault)
{
    FontSpec font;
    font.name = file.readString(section, prefix + "_FontName", kDefaultFontName);
    font.size = file.readInteger(section, prefix + "_FontSize", sizeDefault);
    font.color = file.readInteger(section, prefix + "_FontColor", 0);
    font.style = TextToFontStyle(file.readString(section, prefix + "_FontStyle", "[]"));
    return font;
}
