#pragma once

#include <QString>

#include <stdexcept>

// Raised when oru.ini cannot be written. The command that met it stops there;
// the window's general error handler shows what() to the operator.
class SettingsWriteError : public std::runtime_error {
public:
    explicit SettingsWriteError(const QString& path, const QString& reason = QString());

    QString path() const;
    // What the system said, for a log or a closer look; what() stays the
    // plain sentence the operator sees.
    QString reason() const;

private:
    QString m_path;
    QString m_reason;
};
