#pragma once

#include <csignal>
#include <sys/resource.h>

// While it lives, no file this process writes may grow past a few bytes: a
// write beyond the limit fails with EFBIG, as a full disk fails it with
// ENOSPC, instead of raising SIGXFSZ. A real failure at the write call, for
// any user and on any file system; the old limit and signal action come back
// at the end. Keep it short-lived: it holds for every file of the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        struct sigaction ignore { };
        ignore.sa_handler = SIG_IGN;
        m_ignoring = ::sigaction(SIGXFSZ, &ignore, &m_oldAction) == 0;
        if (::getrlimit(RLIMIT_FSIZE, &m_oldLimit) != 0)
            return;
        rlimit lowered = m_oldLimit;
        lowered.rlim_cur = bytes;
        m_active = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }

    ~FileSizeLimit()
    {
        if (m_active)
            ::setrlimit(RLIMIT_FSIZE, &m_oldLimit);
        if (m_ignoring)
            ::sigaction(SIGXFSZ, &m_oldAction, nullptr);
    }

    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isActive() const { return m_active && m_ignoring; }

private:
    rlimit m_oldLimit{};
    struct sigaction m_oldAction { };
    bool m_active = false;
    bool m_ignoring = false;
};
