#pragma once

#include "scoreboard/settings/settingkeys.h"
#include "scoreboard/settings/settingsfile.h"

#include <QByteArray>
#include <QList>

struct FontSpec;

// Keys of the key table gathered for one write: a command that changes
// several settings puts them all on the disk in one replace of the file, so
// a crash, a power cut or a refused write leaves either all of them or none.
// The keys go in in the order they were set, which is the order a fresh file
// gets them in.
class SettingsBatch {
public:
    void setText(Setting id, const QByteArray& value);
    void setInteger(Setting id, int value);
    void setBool(Setting id, bool value);
    // The four keys of a Font row, in the order saveFontSpec writes them.
    void setFont(Setting which, const FontSpec& font);

    const QList<SettingsEntry>& entries() const;

    // Throws SettingsWriteError when the file refuses the write; the file
    // then holds none of the batch.
    void writeTo(SettingsFile& file) const;

private:
    QList<SettingsEntry> m_entries;
};
