/*
 * Checks two platform helpers: the text of a UTC offset, and the hardware address picked from a
 * directory of interface entries. The address test builds a temporary tree with addInterface, one
 * subdirectory per interface, and adds interfaces step by step so each step shows which one wins.
 */
#include "common/platform.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

#include "tests/fixtures/qt_printers.h"

#include <gtest/gtest.h>

TEST(Platform, UtcOffsetText)
{
    // Seconds from UTC become a sign and HH:MM, with a plus sign for zero. -12600 s is 3.5 hours,
    // so -03:30.
    EXPECT_EQ(zol::formatUtcOffset(-3 * 3600), QStringLiteral("-03:00"));
    EXPECT_EQ(zol::formatUtcOffset(0), QStringLiteral("+00:00"));
    EXPECT_EQ(zol::formatUtcOffset(-12600), QStringLiteral("-03:30"));
    EXPECT_EQ(zol::formatUtcOffset(11 * 3600), QStringLiteral("+11:00"));

    // the standard offset, whatever the season
    EXPECT_EQ(zol::utcOffsetText(QTimeZone("America/Sao_Paulo")), QStringLiteral("-03:00"));
    EXPECT_EQ(zol::utcOffsetText(QTimeZone("America/Manaus")), QStringLiteral("-04:00"));
    EXPECT_EQ(zol::utcOffsetText(QTimeZone("Europe/Berlin")), QStringLiteral("+01:00"));
    EXPECT_EQ(zol::utcOffsetText(QTimeZone("America/New_York")), QStringLiteral("-05:00"));
    EXPECT_EQ(zol::utcOffsetText(QTimeZone("Asia/Kolkata")), QStringLiteral("+05:30"));
    // Called without a zone, the result depends on the machine, so only its shape is checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[+-]\\d\\d:\\d\\d$")).match(zol::utcOffsetText()).hasMatch());
}

namespace {

// Writes ifindex, type and address files, each ending in a newline, under root/name, plus a device
// subdirectory when asked. An ASSERT failure here returns only from this helper or its lambda, so
// the calling test goes on.
void addInterface(const QString &root, const QString &name, int index, int type, const char *address,
                  bool device)
{
    QDir dir(root);
    ASSERT_TRUE(dir.mkpath(name));
    auto write = [&](const char *file, const QByteArray &content) {
        QFile f(dir.filePath(name + u'/' + QLatin1String(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content + '\n');
    };
    write("ifindex", QByteArray::number(index));
    write("type", QByteArray::number(type));
    write("address", address);
    if (device) {
        ASSERT_TRUE(dir.mkpath(name + QStringLiteral("/device")));
    }
}

} // namespace

TEST(Platform, HardwareAddressOfTheFirstRealInterface)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString net = root.path();
    // An empty or missing directory gives an empty string.
    EXPECT_EQ(zol::hardwareAddressText(net), QString());
    EXPECT_EQ(zol::hardwareAddressText(net + QStringLiteral("/missing")), QString());

    addInterface(net, QStringLiteral("lo"), 1, 772, "00:00:00:00:00:00", false);
    addInterface(net, QStringLiteral("tunl0"), 2, 768, "00:00:00:00", false);
    addInterface(net, QStringLiteral("dummy0"), 3, 1, "00:00:00:00:00:00", false);
    // None of these three entries is picked, so the result stays empty.
    EXPECT_EQ(zol::hardwareAddressText(net), QString());

    // a virtual interface with a made-up address serves when nothing else does
    addInterface(net, QStringLiteral("ifb0"), 4, 1, "62:e6:a5:97:da:3f", false);
    // The address comes back upper-cased, with hyphens instead of colons.
    EXPECT_EQ(zol::hardwareAddressText(net), QStringLiteral("62-E6-A5-97-DA-3F"));

    // an interface backed by a device comes first, then the lowest index
    addInterface(net, QStringLiteral("wlan0"), 9, 1, "3c:a9:f4:00:11:22", true);
    addInterface(net, QStringLiteral("eth0"), 5, 1, "00:1a:2b:3c:4d:5e", true);
    // eth0 beats wlan0 by its lower index. It beats ifb0, whose index is lower still, by having a
    // device.
    EXPECT_EQ(zol::hardwareAddressText(net), QStringLiteral("00-1A-2B-3C-4D-5E"));

    // The real machine may have no address, so an empty string is accepted as well.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^$|^([0-9A-F]{2}-){5}[0-9A-F]{2}$"))
                    .match(zol::hardwareAddressText())
                    .hasMatch());
}
