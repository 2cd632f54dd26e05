#include "scoreboard/display/boardfonts.h"

#include <QStringList>

const char* const HeiTi = "黑体";
const char* const SongTi = "宋体";
const char* const KaiTi = "楷体";
const char* const MsSansSerif = "MS Sans Serif";

void installFontSubstitutions()
{
    QFont::insertSubstitution(QString::fromUtf8(HeiTi), QStringLiteral("Noto Sans CJK SC"));
    QFont::insertSubstitution(QString::fromUtf8(SongTi), QStringLiteral("Noto Serif CJK SC"));
    // No Kai face ships in the CJK package; the serif face is the nearest in tone.
    QFont::insertSubstitution(QString::fromUtf8(KaiTi), QStringLiteral("Noto Serif CJK SC"));
    QFont::insertSubstitutions(QString::fromUtf8(MsSansSerif),
                               QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
}

QFont pixelFont(const QString& family, int px)
{
    QFont font(family);
    font.setPixelSize(px);
    return font;
}
