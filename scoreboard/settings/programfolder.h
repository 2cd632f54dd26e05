#ifndef SCOREBOARD_SETTINGS_PROGRAMFOLDER_H
#define SCOREBOARD_SETTINGS_PROGRAMFOLDER_H

#include <QString>

// The folder part of a program's path, ending in "/" ("" for a bare name).
QString GetProgramFolder(const QString& programFilePath);

// The running program's folder; needs a QCoreApplication.
QString GetProgramFolder();

// A name with any folder part ("/" or "\", even a relative one) is used as
// it is; a bare file name is taken from folder. An empty name stays empty,
// so "no file set" never turns into the folder itself.
QString ResolveFilePath(const QString& name, const QString& folder);

#endif
