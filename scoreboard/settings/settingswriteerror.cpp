#include "scoreboard/settings/settingswriteerror.h"

namespace {

std::string messageFor(const QString& path)
{
    return QByteArray("Unable to write to " + path.toLocal8Bit()).toStdString();
}

} // namespace

SettingsWriteError::SettingsWriteError(const QString& path, const QString& reason)
    : std::runtime_error(messageFor(path))
    , m_path(path)
    , m_reason(reason)
{
}

QString SettingsWriteError::path() const
{
    return m_path;
}

QString SettingsWriteError::reason() const
{
    return m_reason;
}
