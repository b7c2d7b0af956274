#pragma once

#include "link/LinkSettings.h"
#include "peers/ControllerSimulator.h"

#include <QString>
#include <numeric>

namespace kavet::test {

// The waits of the tests: the controller's waits times `scale`, except the
// serial probe, which the simulator always answers and which must not fail
// on a busy machine.
inline link::LanLinkSettings LanLinkTo(const peers::ControllerSimulator& simulator, double scale = 0.01)
{
    link::LanLinkSettings settings;
    settings.endpoint.broadcastAddress = "127.0.0.1";
    settings.endpoint.controllerPort = simulator.Port();
    settings.endpoint.localPort = 0;
    settings.timings = link::LanTimings {}.Scaled(scale);
    return settings;
}

inline link::SerialLinkSettings SerialLinkTo(const peers::ControllerSimulator& simulator, double scale = 0.01)
{
    link::SerialLinkSettings settings;
    settings.endpoint.device = QString::fromStdString(simulator.DevicePath());
    settings.endpoint.baudRate = 115200;
    settings.timings = link::SerialTimings {}.Scaled(scale);
    settings.timings.probeWrite = link::SerialTimings {}.probeWrite;
    settings.timings.probeAnswer = link::SerialTimings {}.probeAnswer;
    return settings;
}

// The TCP link to the simulator: reachability by a TCP connection, so the
// test does not depend on the system's ICMP sockets.
inline link::TcpLinkSettings TcpLinkTo(const peers::ControllerSimulator& simulator, double scale = 0.05)
{
    link::TcpLinkSettings settings;
    settings.endpoint.host = "127.0.0.1";
    settings.endpoint.port = simulator.Port();
    settings.probe = link::ReachabilityProbe::TcpConnect;
    settings.timings = link::TcpTimings {}.Scaled(scale);
    return settings;
}

// `size` bytes that differ from packet to packet.
inline std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i) {
        data[i] = static_cast<uint8_t>((i * 131 + i / 251) & 0xFF);
    }
    return data;
}

} // namespace kavet::test
