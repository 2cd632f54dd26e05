#include "os/durablefile.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a file that keeps a secret gets when nobody said otherwise.
constexpr mode_t OwnerOnlyMode = 0600;
// Links are followed no deeper than the system itself would.
constexpr int MostLinksFollowed = 40;

// The file a chain of symbolic links ends at; the path itself otherwise. A
// link is never replaced by a plain file: that would cut it off from its
// target.
QString fileNamedBy(const QString& path)
{
    QString target = path;
    for (int n = 0; n < MostLinksFollowed; ++n) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            break;
        target = info.symLinkTarget();
    }
    return target;
}

// One replacement from start to end. Whatever step fails, the destructor
// closes what is open and removes the new file if it has not been renamed
// into place, so the old file is all that is left.
class Replacement {
public:
    explicit Replacement(const QString& path)
        : m_target(fileNamedBy(path))
        , m_targetName(QFile::encodeName(m_target))
    {
    }

    ~Replacement()
    {
        if (m_file >= 0)
            ::close(m_file);
        if (m_folder >= 0)
            ::close(m_folder);
        if (!m_temporary.isEmpty())
            ::unlink(m_temporary.constData());
    }

    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    bool run(const QByteArray& bytes, std::optional<mode_t> mode)
    {
        return checkTarget(mode) && openFolder() && createTemporary(*mode) && writeAll(bytes) && flushAndClose()
            && renameOverTarget() && flushFolder();
    }

    QString error() const { return m_error; }

private:
    bool fail(const QString& reason)
    {
        m_error = reason;
        return false;
    }

    // errno is read here, straight after the call that set it.
    bool failWithErrno(const char* step, const QByteArray& name)
    {
        const int errorNumber = errno;
        return fail(QStringLiteral("%1 %2: %3")
                        .arg(QLatin1String(step), QFile::decodeName(name), qt_error_string(errorNumber)));
    }

    // A read-only target is refused before anything is made; otherwise the
    // new file takes the mode asked for, or the old file's.
    bool checkTarget(std::optional<mode_t>& mode)
    {
        struct stat info { };
        if (::stat(m_targetName.constData(), &info) != 0) {
            if (errno != ENOENT)
                return failWithErrno("stat", m_targetName);
            mode = mode.value_or(OwnerOnlyMode);
            return true;
        }
        if (!S_ISREG(info.st_mode))
            return fail(QStringLiteral("%1 is not a regular file").arg(m_target));
        // root passes access() for any file, so the bits are asked as well.
        if ((info.st_mode & 0222) == 0 || ::access(m_targetName.constData(), W_OK) != 0)
            return fail(QStringLiteral("%1 is read-only").arg(m_target));
        mode = mode.value_or(info.st_mode & 0777);
        return true;
    }

    // Opened first, so that a folder that cannot be flushed fails the write
    // before the old file is touched.
    bool openFolder()
    {
        const QByteArray folder = QFile::encodeName(QFileInfo(m_target).absolutePath());
        m_folder = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return m_folder >= 0 || failWithErrno("open folder", folder);
    }

    // mkostemp creates with O_CREAT | O_EXCL, so an existing file of that
    // name is never written through; the mode is set on the descriptor,
    // where the umask cannot narrow it.
    bool createTemporary(mode_t mode)
    {
        const QFileInfo target(m_target);
        QByteArray name = QFile::encodeName(
            target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
        m_file = ::mkostemp(name.data(), O_CLOEXEC);
        if (m_file < 0)
            return failWithErrno("create", name);
        m_temporary = name;
        return ::fchmod(m_file, mode) == 0 || failWithErrno("chmod", m_temporary);
    }

    // A write may take fewer bytes than offered or be interrupted; only an
    // error or a write that takes nothing ends the loop early.
    bool writeAll(const QByteArray& bytes)
    {
        const char* data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t written = ::write(m_file, data, size_t(qMin<qsizetype>(left, SSIZE_MAX)));
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                return failWithErrno("write", m_temporary);
            if (written == 0)
                return fail(QStringLiteral("write %1: no byte was taken").arg(QFile::decodeName(m_temporary)));
            data += written;
            left -= written;
        }
        return true;
    }

    // A network or full file system may report a failed write only here.
    bool flushAndClose()
    {
        if (::fsync(m_file) != 0)
            return failWithErrno("fsync", m_temporary);
        const int file = m_file;
        m_file = -1;
        return ::close(file) == 0 || failWithErrno("close", m_temporary);
    }

    bool renameOverTarget()
    {
        if (::rename(m_temporary.constData(), m_targetName.constData()) != 0)
            return failWithErrno("rename", m_temporary);
        m_temporary.clear();
        return true;
    }

    // The rename is on disk only once the folder is. Past the rename the
    // old file is gone, so a failure here says the new file is in place
    // but may not survive a power cut. A file system that cannot flush a
    // folder at all (EINVAL) has nothing more to give.
    bool flushFolder()
    {
        if (::fsync(m_folder) == 0 || errno == EINVAL)
            return true;
        const int errorNumber = errno;
        return fail(QStringLiteral("fsync folder of %1 (the new file is in place): %2")
                        .arg(m_target, qt_error_string(errorNumber)));
    }

    QString m_target;
    QByteArray m_targetName;
    QByteArray m_temporary;
    QString m_error;
    int m_file = -1;
    int m_folder = -1;
};

bool replaceFile(const QString& path, const QByteArray& bytes, std::optional<mode_t> mode, QString* error)
{
    Replacement replacement(path);
    if (replacement.run(bytes, mode))
        return true;
    if (error)
        *error = replacement.error();
    return false;
}

} // namespace

bool DurableFile::replace(const QString& path, const QByteArray& bytes, QString* error)
{
    return replaceFile(path, bytes, std::nullopt, error);
}

bool DurableFile::replace(const QString& path, const QByteArray& bytes, mode_t mode, QString* error)
{
    return replaceFile(path, bytes, mode, error);
}
