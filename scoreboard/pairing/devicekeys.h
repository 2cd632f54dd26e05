#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// The remotes (desktop or phone) that proved the pairing code, each known by
// a random id and holding a random key of its own; a device proves its key
// from then on and never needs the code again. Kept as one line of text:
// "id:key id:key …", each in hex, oldest first.
class DeviceKeys {
public:
    // The oldest pairing is forgotten beyond this many; its device simply
    // asks for the code again.
    static constexpr int MaxDevices = 32;

    // Entries that are not a whole id and key are skipped.
    static DeviceKeys fromText(const QByteArray& text);
    QByteArray toText() const;

    std::optional<QByteArray> keyOf(const QByteArray& deviceId) const;
    void add(const QByteArray& deviceId, const QByteArray& key);
    void clear() { m_devices.clear(); }
    int count() const { return int(m_devices.size()); }

    friend bool operator==(const DeviceKeys& a, const DeviceKeys& b) { return a.m_devices == b.m_devices; }

private:
    struct Device {
        QByteArray id;
        QByteArray key;
        friend bool operator==(const Device& a, const Device& b) { return a.id == b.id && a.key == b.key; }
    };
    QList<Device> m_devices;
};
