#include "scoreboard/pairing/devicekeys.h"

#include "protocol/frame.h"

DeviceKeys DeviceKeys::fromText(const QByteArray& text)
{
    DeviceKeys keys;
    for (const QByteArray& entry : text.split(' ')) {
        const qsizetype colon = entry.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray id = QByteArray::fromHex(entry.left(colon));
        const QByteArray key = QByteArray::fromHex(entry.mid(colon + 1));
        if (id.size() == DeviceIdSize && key.size() == DeviceKeySize)
            keys.add(id, key);
    }
    return keys;
}

QByteArray DeviceKeys::toText() const
{
    QByteArrayList entries;
    for (const Device& device : m_devices)
        entries << device.id.toHex() + ':' + device.key.toHex();
    return entries.join(' ');
}

std::optional<QByteArray> DeviceKeys::keyOf(const QByteArray& deviceId) const
{
    for (const Device& device : m_devices) {
        if (device.id == deviceId)
            return device.key;
    }
    return std::nullopt;
}

void DeviceKeys::add(const QByteArray& deviceId, const QByteArray& key)
{
    m_devices.removeIf([&](const Device& device) { return device.id == deviceId; });
    m_devices.append({deviceId, key});
    while (m_devices.size() > MaxDevices)
        m_devices.removeFirst();
}
