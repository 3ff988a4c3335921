/*
 * Reports two facts about the workstation: the time zone's standard UTC offset as "±hh:mm", and a
 * hardware address. The address comes from scanning one directory per network interface, reading
 * its type, address, ifindex and device entries, and keeping the best-ranked interface that has a
 * usable address.
 */
#include "common/platform.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTimeZone>

#include <climits>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace zol {

QString formatUtcOffset(int offsetSeconds)
{
    // The sign comes from the offset and the digits from its magnitude, with leftover seconds
    // dropped: 19800 is 330 minutes, giving "+05:30".
    const int minutes = std::abs(offsetSeconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(QChar(offsetSeconds < 0 ? u'-' : u'+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString utcOffsetText(const QTimeZone &zone)
{
    // standardTimeOffset at the current instant leaves daylight saving out.
    return formatUtcOffset(zone.standardTimeOffset(QDateTime::currentDateTimeUtc()));
}

QString utcOffsetText()
{
    return utcOffsetText(QTimeZone::systemTimeZone());
}

namespace {

QByteArray readSysFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives empty bytes, which toInt reads as 0.
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll().trimmed();
}

// "aa:bb:cc:dd:ee:ff" → "AA-BB-CC-DD-EE-FF"; anything else, or all zeros → "".
QString ethernetAddressText(const QByteArray &address)
{
    const QList<QByteArray> bytes = address.split(':');
    if (bytes.size() != 6) return QString();
    QStringList parts;
    bool allZero = true;
    for (const QByteArray &b : bytes) {
        bool ok = false;
        const int v = b.toInt(&ok, 16);
        // Each part must be exactly two hex digits, so "0:1a:2b:3c:4d:5e" is refused.
        if (!ok || b.size() != 2) return QString();
        if (v != 0) allZero = false;
        parts << QString::fromLatin1(b).toUpper();
    }
    return allZero ? QString() : parts.join(u'-');
}

} // namespace

QString hardwareAddressText(const QString &sysClassNet)
{
    struct Candidate {
        bool virtualOnly;
        int index;
        QString name;
        QString address;
    };
    constexpr int kLoopbackType = 772;   // ARPHRD_LOOPBACK

    std::vector<Candidate> candidates;
    const QDir dir(sysClassNet);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString base = dir.filePath(name) + u'/';
        if (readSysFile(base + QStringLiteral("type")).toInt() == kLoopbackType) continue;
        const QString address = ethernetAddressText(readSysFile(base + QStringLiteral("address")));
        if (address.isEmpty()) continue;
        bool ok = false;
        int index = readSysFile(base + QStringLiteral("ifindex")).toInt(&ok);
        // An interface without an ifindex ranks after every numbered one.
        if (!ok) index = INT_MAX;
        // An interface with no device entry is marked as virtual.
        candidates.push_back({!QFile::exists(base + QStringLiteral("device")), index, name, address});
    }
    const Candidate *best = nullptr;
    for (const Candidate &c : candidates) {
        // false sorts before true, so device-backed interfaces win, then the lower index, then the
        // name; on a full tie the first one found stays.
        if (!best
            || std::tie(c.virtualOnly, c.index, c.name)
                   < std::tie(best->virtualOnly, best->index, best->name))
            best = &c;
    }
    return best ? best->address : QString();
}

QString hardwareAddressText()
{
    return hardwareAddressText(QStringLiteral("/sys/class/net"));
}

} // namespace zol
