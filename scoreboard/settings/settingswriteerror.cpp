#include "scoreboard/settings/settingswriteerror.h"

namespace {

std::string messageFor(const QString& path)
{
    return QByteArray("Unable to write to " + path.toLocal8Bit()).toStdString();
}

} // namespace

SettingsWriteError::SettingsWriteError(const QString& path)
    : std::runtime_error(messageFor(path))
    , m_path(path)
{
}

QString SettingsWriteError::path() const
{
    return m_path;
}
