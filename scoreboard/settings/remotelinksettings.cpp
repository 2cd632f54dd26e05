#include "scoreboard/settings/remotelinksettings.h"

#include "scoreboard/settings/boardsettings.h"
#include "scoreboard/settings/settingsfile.h"

namespace {

const QByteArray System = "SYSTEM";
const QByteArray Sys = "SYS";

// What the remote control of this project presents; a court can choose its
// own name so that only its own remotes are obeyed.
const QByteArray DefaultAppName = "HVT";

} // namespace

RemoteLinkSettings LoadRemoteLinkSettings(const SettingsFile& file, const QByteArray& localHostAddress)
{
    RemoteLinkSettings s;
    s.address = file.readString(System, "IP", localHostAddress);
    s.appName = file.readString(System, "RemoteAppName", DefaultAppName);
    return s;
}

QByteArray PlayerNameA(const SettingsFile& file)
{
    return file.readString(Sys, "name1", ScoreboardDefaults().name1);
}

QByteArray PlayerNameB(const SettingsFile& file)
{
    return file.readString(Sys, "name2", ScoreboardDefaults().name2);
}
