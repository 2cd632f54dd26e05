#include "os/appendonlyfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString reasonFor(const QString& path, int error)
{
    return QStringLiteral("%1: %2").arg(path, qt_error_string(error));
}

// A new file's name is in its folder only once the folder is on disk too.
bool syncFolderOf(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// True when the file's last byte is not a line's end.
bool endsInOpenLine(int fd)
{
    struct stat info { };
    if (::fstat(fd, &info) != 0 || info.st_size == 0)
        return false;
    char last = '\n';
    return ::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n';
}

} // namespace

AppendOnlyFile::~AppendOnlyFile()
{
    close();
}

bool AppendOnlyFile::open(const QString& path, QString* error)
{
    close();
    const QByteArray name = QFile::encodeName(path);
    const bool existed = QFileInfo::exists(path);
    // Read access as well: the last byte says whether a torn line is open.
    const int fd = ::open(name.constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error)
            *error = reasonFor(path, errno);
        return false;
    }
    if (!existed && !syncFolderOf(path)) {
        const int reason = errno;
        ::close(fd);
        if (error)
            *error = reasonFor(path, reason);
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_lineOpen = endsInOpenLine(fd);
    return true;
}

void AppendOnlyFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool AppendOnlyFile::append(const QByteArray& record, QString* error)
{
    if (m_fd < 0) {
        if (error)
            *error = reasonFor(m_path, EBADF);
        return false;
    }
    const QByteArray bytes = m_lineOpen ? '\n' + record : record;
    m_lastWritten = false;
    if (!writeAll(bytes, error))
        return false;
    m_lastWritten = true;
    return sync(error);
}

bool AppendOnlyFile::sync(QString* error)
{
    if (m_fd >= 0 && ::fdatasync(m_fd) == 0)
        return true;
    if (error)
        *error = reasonFor(m_path, m_fd < 0 ? EBADF : errno);
    return false;
}

// Every return checked: a write may take part of the bytes and refuse the
// rest (a full disk), or be cut short by a signal.
bool AppendOnlyFile::writeAll(const QByteArray& bytes, QString* error)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int reason = n < 0 ? errno : EIO;
            // Whatever part went in leaves a line open.
            if (done > 0)
                m_lineOpen = true;
            if (error)
                *error = reasonFor(m_path, reason);
            return false;
        }
        done += n;
    }
    m_lineOpen = !bytes.endsWith('\n');
    return true;
}
