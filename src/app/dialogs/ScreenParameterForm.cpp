/*
 * Derives, from the selected screen's choices, which controls of the screen parameters window are
 * shown or enabled, and the range of the typed size.
 */
#include "app/dialogs/ScreenParameterForm.h"

#include <algorithm>

namespace kavet::app {

ScreenParameterControls ScreenParameterControlsFor(const ScreenParameterState& state)
{
    ScreenParameterControls c;
    c.serialPort = state.mode == kSerialRs232Mode || state.mode == kSerialRs485Mode;
    c.network = state.mode == kNetworkMode;
    c.serverAddress = c.network && state.network == kWanNetworkChoice;
    c.moduleCounts = state.limits.ok;
    c.pixelSize = !state.limits.ok;
    c.compatibleCards = state.cardType == 0;
    // The last screen of a project cannot be deleted.
    c.deleteScreen = state.screenCount > 1;
    // Zoom is clamped to 1 so that zero cannot divide; zoom 4 allows 65535 / 4 = 16383 pixels per
    // side.
    const int storable = kMaxStoredSize / std::max(state.zoom, 1);
    // With card limits (limits.ok), the range is the smaller of the card's maximum and the
    // storable size.
    c.maxWidth = state.limits.ok ? std::min(state.limits.maxWidth, storable) : storable;
    c.maxHeight = state.limits.ok ? std::min(state.limits.maxHeight, storable) : storable;
    return c;
}

} // namespace kavet::app
