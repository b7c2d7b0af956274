#pragma once

#include "link/Bytes.h"
#include "model/MessageSink.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace kavet {
class ProjectTree;
}

namespace kavet::wan {

// The first half of sending from the WAN window: the screen data of every
// distinct screen name among the chosen controllers, each screen compiled
// once however many controllers share it. Every name is looked up and every
// screen checked for sending (without the storage check; a check that fails
// shows its own message) before any is compiled; the first name without a
// screen, failed check or failed compile stops it all with the reason in
// `failure` ("FailedToGenerateScreenData" for a compile, the compiler's
// reason as its detail) and leaves `dataByScreen` as it was. On success
// `dataByScreen` holds the bytes by screen name. The settings are those of
// the tree's environment (built-in defaults when it has none); `clock`,
// when set, gives the compilation time written into the data.
bool CompileScreensForWan(ProjectTree& tree, const std::vector<QString>& screenNames,
    std::map<QString, link::Bytes>* dataByScreen, Message* failure,
    const std::function<QDateTime()>& clock = {});

} // namespace kavet::wan
