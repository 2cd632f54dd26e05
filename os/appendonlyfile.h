#pragma once

#include <QByteArray>
#include <QString>

// A file that only grows, each append on disk before it counts: one write of
// the whole record and one fdatasync, nothing else on that path. A record a
// power cut or a refused write leaves torn is never mended in place; the next
// record starts on a line of its own, so a reader loses the torn one only.
class AppendOnlyFile {
public:
    AppendOnlyFile() = default;
    ~AppendOnlyFile();
    AppendOnlyFile(const AppendOnlyFile&) = delete;
    AppendOnlyFile& operator=(const AppendOnlyFile&) = delete;

    // Opens path for appending, creating it (mode 0644) and making its name
    // durable in its folder when it is new. False, with the system's reason
    // in *error, when the file cannot be opened or created.
    bool open(const QString& path, QString* error = nullptr);
    bool isOpen() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    void close();

    // Appends one record of text lines (ending in '\n') and waits for the
    // disk. False, with the reason, when any byte was refused; the file may
    // then end in part of the record.
    bool append(const QByteArray& record, QString* error = nullptr);
    // After a failed append: whether every byte of it reached the file, so
    // only the wait for the disk failed (a sync() may finish it) and the
    // record must not be written again.
    bool lastAppendWritten() const { return m_lastWritten; }
    // Waits for the disk again; false with the reason.
    bool sync(QString* error = nullptr);

private:
    bool writeAll(const QByteArray& bytes, QString* error);

    int m_fd = -1;
    QString m_path;
    // The file does not end in '\n' (torn by a crash or a refused write):
    // the next record first ends that line.
    bool m_lineOpen = false;
    bool m_lastWritten = false;
};
