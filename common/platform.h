#pragma once
// Facts about the workstation: its time-zone offset and the hardware address
// that identifies it at login and in the status bar.

#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QTimeZone;
QT_END_NAMESPACE

namespace zol {

// Standard (not daylight) offset of the machine's time zone from UTC, as the
// electronic invoice writes it: "-03:00" in Brasília time, "+05:30", "+00:00".
QString utcOffsetText();
QString utcOffsetText(const QTimeZone &zone);
// Offset in seconds east of UTC as "±hh:mm".
QString formatUtcOffset(int offsetSeconds);

// Hardware address of the first network interface with a real one, as six
// upper-case hexadecimal bytes joined by "-" ("00-1A-2B-3C-4D-5E"); empty when
// there is none. Interfaces backed by a device come before virtual ones;
// loopback and all-zero addresses are skipped.
QString hardwareAddressText();
// The same, reading the interfaces listed under sysClassNet (/sys/class/net).
QString hardwareAddressText(const QString &sysClassNet);

} // namespace zol
