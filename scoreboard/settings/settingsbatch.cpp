#include "scoreboard/settings/settingsbatch.h"

#include "scoreboard/settings/fontspec.h"

void SettingsBatch::setText(Setting id, const QByteArray& value)
{
    const SettingKey& row = settingKey(id);
    m_entries.append({row.section, row.key, value});
}

void SettingsBatch::setInteger(Setting id, int value)
{
    setText(id, QByteArray::number(value));
}

void SettingsBatch::setBool(Setting id, bool value)
{
    setText(id, value ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
}

void SettingsBatch::setFont(Setting which, const FontSpec& font)
{
    const SettingKey& row = settingKey(which);
    Q_ASSERT(row.type == SettingType::Font);
    m_entries.append(fontSpecEntries(font, row.section, row.key));
}

const QList<SettingsEntry>& SettingsBatch::entries() const
{
    return m_entries;
}

void SettingsBatch::writeTo(SettingsFile& file) const
{
    file.writeAll(m_entries);
}
