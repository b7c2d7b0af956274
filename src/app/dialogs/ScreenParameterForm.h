#pragma once

#include "config/ProductTables.h"

namespace kavet::app {

// Communication modes whose screens reach the controller through a serial
// port (RS232, RS485) and through the network.
inline constexpr int kSerialRs232Mode = 0;
inline constexpr int kSerialRs485Mode = 1;
inline constexpr int kNetworkMode = 2;
inline constexpr int kWanNetworkChoice = 1;
// A stored size is LED pixels times the zoom factor in 16 bits.
inline constexpr int kMaxStoredSize = 65535;

// What the screen parameters window shows and takes input in, for the
// selected screen's choices.
struct ScreenParameterState {
    int cardType = 0;
    int mode = 0;
    int network = 0; // 0 direct, 1 WAN
    SizeLimits limits;
    int screenCount = 1;
    int zoom = 1;
};

struct ScreenParameterControls {
    bool serialPort = false; // the port list and its search command
    bool network = false; // direct or WAN, and the controller's address command
    bool serverAddress = false; // the WAN server's address command
    bool moduleCounts = false; // the size is picked as module counts
    bool pixelSize = true; // the size is typed in pixels
    bool compatibleCards = false; // the cards that can drive the size
    bool deleteScreen = false;
    int maxWidth = 0; // range of the typed size, 1..max
    int maxHeight = 0;

    bool operator==(const ScreenParameterControls&) const = default;
};

ScreenParameterControls ScreenParameterControlsFor(const ScreenParameterState& state);

} // namespace kavet::app
