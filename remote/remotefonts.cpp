#include "remote/remotefonts.h"

#include <QStringList>

namespace RemoteFamily {
const char* const HeiTi = "黑体";
const char* const SongTi = "宋体";
const char* const KaiTi = "楷体";
const char* const MsSansSerif = "MS Sans Serif";
} // namespace RemoteFamily

void installRemoteFontSubstitutions()
{
    using namespace RemoteFamily;
    const QString sans = QStringLiteral("Noto Sans CJK SC");
    const QString serif = QStringLiteral("Noto Serif CJK SC");
    QFont::insertSubstitution(QString::fromUtf8(HeiTi), sans);
    QFont::insertSubstitution(QString::fromUtf8(SongTi), serif);
    // No Kai face ships with the CJK fonts; the serif face is nearest in tone.
    QFont::insertSubstitution(QString::fromUtf8(KaiTi), serif);
    // Latin letters in the old bitmap sans, Chinese captions in the CJK sans.
    QFont::insertSubstitutions(QString::fromUtf8(MsSansSerif), QStringList{QStringLiteral("DejaVu Sans"), sans});
}

QFont remotePixelFont(const char* family, int px, bool bold)
{
    QFont font(QString::fromUtf8(family));
    font.setPixelSize(px);
    font.setBold(bold);
    return font;
}
