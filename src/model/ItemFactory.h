#pragma once

#include "model/CInfo.h"
#include "model/ItemKind.h"

#include <array>
#include <functional>
#include <memory>

namespace kavet {

class ModelEnvironment;

// Makes items by kind. Each model environment has one (ModelEnvironment::
// Items); start-up registers the kinds the program draws. A kind without a
// registration is made as a CUnknownInfo, which keeps its style fields as
// read.
class ItemFactory {
public:
    using Creator = std::function<std::unique_ptr<CInfo>(const ModelEnvironment&)>;

    void Register(int kind, Creator creator);
    void Unregister(int kind);
    bool IsRegistered(int kind) const;

    // An item of `kind` with its class's defaults, the factory's own
    // defaults and the environment's paths; nullptr for a kind outside 2 to 10.
    std::unique_ptr<CInfo> Create(int kind, const ModelEnvironment& env) const;

private:
    std::array<Creator, kLastItemKind + 1> creators_;
};

} // namespace kavet
