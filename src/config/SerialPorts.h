#pragma once

#include <QString>
#include <vector>

namespace kavet {

// A serial port of the machine: its number (shown as "COM%d") and device.
struct SerialPortInfo {
    int number = 0;
    QString name; // "COM%d"
    QString device; // e.g. "/dev/ttyUSB0"
};

// The machine's serial ports: the ttyS, ttyUSB and ttyACM devices of
// `deviceDir`, in that order and each group in numeric order, numbered
// from 1.
std::vector<SerialPortInfo> ListSerialPorts(const QString& deviceDir = QStringLiteral("/dev"));

} // namespace kavet
