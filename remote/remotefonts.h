#pragma once

#include <QFont>

// The window was drawn with Windows' Chinese desktop fonts; these names map
// them onto the CJK families installed here. Call once before building windows.
void installRemoteFontSubstitutions();

// A font of the named family whose character height is px pixels.
QFont remotePixelFont(const char* family, int px, bool bold = false);

namespace RemoteFamily {
extern const char* const HeiTi;  // "黑体"
extern const char* const SongTi; // "宋体"
extern const char* const KaiTi;  // "楷体"
extern const char* const MsSansSerif;
} // namespace RemoteFamily
