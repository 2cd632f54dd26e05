#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// The one way the programs write a file: replaced whole, and on disk before
// success is reported.
//
// The bytes go to a new file beside the target, written with every return
// checked and flushed to the disk; only then is it renamed over the target
// and the folder flushed too. A reader, a crash or a power cut sees the old
// file or the new one, never a part. A failure (a full disk, a file size
// limit, a folder that cannot be written) removes the new file, leaves the
// old one byte for byte and says why: QSaveFile in Qt 6.4 cannot be trusted
// for this, as its commit() reports success after a flush that failed and
// renames an empty file over the old one.
//
// A target that exists but is read-only (no write bit at all, or not
// writable by this user) is refused, also for root: someone marked it so.
// A symbolic link is followed; the file it names is replaced.
class DurableFile {
public:
    // The new file takes the old file's permission bits, or owner read and
    // write only (0600) when there is no old file.
    static bool replace(const QString& path, const QByteArray& bytes, QString* error = nullptr);
    // The new file takes exactly these permission bits.
    static bool replace(const QString& path, const QByteArray& bytes, mode_t mode, QString* error = nullptr);
};
