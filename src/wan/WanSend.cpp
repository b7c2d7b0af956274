/*
 * Compiles the screens chosen in the WAN window into screen data, keyed by screen name. A first
 * pass removes duplicate names, looks each one up and validates it. Only when every screen passes
 * does a second pass compile each one with a fresh builder. Results gather in a local map that
 * replaces `dataByScreen` only when all compiles succeed.
 */
#include "wan/WanSend.h"

#include "compiler/ScreenDataBuilder.h"
#include "compiler/SendValidation.h"
#include "config/ConfigEnvironment.h"
#include "config/LedConfig.h"
#include "config/ProductTables.h"
#include "model/ProjectTree.h"
#include "wan/WanKeys.h"

#include <optional>
#include <set>

namespace kavet::wan {

namespace {

constexpr const char* kCompileFailed = "FailedToGenerateScreenData";

bool Fail(Message* failure, Message message)
{
    if (failure) {
        *failure = std::move(message);
    }
    return false;
}

} // namespace

bool CompileScreensForWan(ProjectTree& tree, const std::vector<QString>& screenNames,
    std::map<QString, link::Bytes>* dataByScreen, Message* failure, const std::function<QDateTime()>& clock)
{
    // The settings file of the tree's environment; a tree made without one
    // compiles with the built-in settings.
    const auto* environment = dynamic_cast<const ConfigEnvironment*>(&tree.Environment());
    std::optional<LedConfig> builtIn;
    if (!environment) {
        builtIn.emplace(QString());
    }
    const LedConfig& config = environment ? environment->config() : *builtIn;
    const ProductTables tables(config);

    std::vector<std::pair<QString, NodeId>> screens;
    std::set<QString> seen;
    for (const QString& name : screenNames) {
        // A name seen before is skipped, so each screen is checked and compiled once.
        if (!seen.insert(name).second) {
            continue;
        }
        const NodeId screen = tree.FindScreenByName(name);
        // A node id of 0 means no screen has this name.
        if (screen == 0) {
            return Fail(failure, MessageOf(keys::kNoScreenNamed, { name }));
        }
        if (!ValidateForSend(tree, screen, false, &tables)) {
            return Fail(failure, MessageOf(keys::kScreenCannotBeSent, { name }));
        }
        screens.emplace_back(name, screen);
    }
    std::map<QString, link::Bytes> compiled;
    for (const auto& [name, screen] : screens) {
        // A new builder for each screen, so no state from one compile carries into the next.
        ScreenDataBuilder builder(tree, config);
        if (clock) {
            builder.SetClock(clock);
        }
        link::Bytes data;
        if (!builder.Build(data, screen)) {
            return Fail(failure, MessageOf(kCompileFailed, {}, builder.Error()));
        }
        compiled.emplace(name, std::move(data));
    }
    *dataByScreen = std::move(compiled);
    return true;
}

} // namespace kavet::wan
