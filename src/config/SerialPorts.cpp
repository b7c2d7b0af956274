/*
 * Lists the serial devices of a directory by group and device number, giving each one a running
 * COM number.
 */
#include "config/SerialPorts.h"

#include <QDir>

namespace kavet {

namespace {

// Value of the name's trailing digits: "ttyS10" gives 10, and a name with no trailing digits gives
// 0.
int DeviceNumber(const QString& name)
{
    qsizetype digits = name.size();
    while (digits > 0 && name[digits - 1].isDigit()) {
        --digits;
    }
    return name.mid(digits).toInt();
}

} // namespace

std::vector<SerialPortInfo> ListSerialPorts(const QString& deviceDir)
{
    std::vector<SerialPortInfo> ports;
    const QDir dir(deviceDir);
    for (const char* group : { "ttyS*", "ttyUSB*", "ttyACM*" }) {
        QStringList names
            = dir.entryList({ QString::fromLatin1(group) }, QDir::System | QDir::Files | QDir::Readable);
        // ttyS2 before ttyS10: order by the device number.
        std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return DeviceNumber(a) < DeviceNumber(b); });
        for (const QString& name : names) {
            // Numbers run on across groups, so after three ttyS devices the first ttyUSB device
            // becomes COM4.
            const int number = static_cast<int>(ports.size()) + 1;
            ports.push_back({ number, QStringLiteral("COM%1").arg(number), dir.filePath(name) });
        }
    }
    return ports;
}

} // namespace kavet
