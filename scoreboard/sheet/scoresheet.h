#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

#include "scoreboard/journal/journalreader.h"

// The referee's score sheet of one match, printed from its journal: an A4
// landscape PDF whose text a reader can copy and search. Needs a
// QGuiApplication (fonts); no widgets.
class ScoreSheet {
public:
    // Writes the sheet to path, replacing it whole; false with the reason
    // in *error when the file could not be written.
    static bool writePdf(const JournalReading& reading, const QString& path, QString* error);
    // The sheet's bytes; empty, with the reason, when its text layer
    // cannot be mended.
    static QByteArray pdf(const JournalReading& reading, QString* error);
    // The face the sheet is printed in, at that size.
    static QFont face(qreal pointSize, bool bold = false);
};
