#pragma once

#include <QFont>

// The board names its fonts by the Chinese desktop families it was drawn
// with; this maps them onto the CJK families installed here.
void installFontSubstitutions();

// A font of the named family whose character height is px pixels.
QFont pixelFont(const QString& family, int px);

extern const char* const HeiTi;    // "黑体"
extern const char* const SongTi;   // "宋体"
extern const char* const KaiTi;    // "楷体"
extern const char* const MsSansSerif;
