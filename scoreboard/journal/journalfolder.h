#pragma once

#include <QString>
#include <QStringList>

// The folder of journals beside oru.ini: how a journal is named and which one
// holds the match in play.
class JournalFolder {
public:
    static constexpr const char* FolderName = "matches";
    static constexpr int MostSideCharacters = 40;

    // "20261213T153005Z 林丹 vs 李宗伟.jsonl": the start in UTC, then the
    // sides, made safe as a file name. Outside text never reaches the path
    // as a separator, a "..", or a character a file system refuses.
    static QString fileNameFor(qint64 startMs, const QString& sideA, const QString& sideB);
    // folder/name, or with "-002", "-003" … after the time when the name is
    // taken, so the names still sort in the order the matches started.
    static QString freePath(const QString& folder, const QString& fileName);
    // The journals in the folder, oldest first (names sort by start time).
    static QStringList journals(const QString& folder);
    // The newest journal unless a reset closed it; empty when none is in play.
    static QString matchInPlay(const QString& folder);
};
