/*
 * Keeps one creator per area kind and builds items with it. It then sets each new item's kind,
 * paths and media from the environment, and any starting text, effect or colour named in its
 * kind's trait row.
 */
#include "model/ItemFactory.h"

#include "model/ItemKind.h"
#include "model/ModelEnvironment.h"

namespace kavet {

void ItemFactory::Register(int kind, Creator creator)
{
    if (IsAreaKind(kind)) {
        creators_[kind] = std::move(creator);
    }
}

void ItemFactory::Unregister(int kind)
{
    if (IsAreaKind(kind)) {
        creators_[kind] = nullptr;
    }
}

bool ItemFactory::IsRegistered(int kind) const
{
    return IsAreaKind(kind) && creators_[kind] != nullptr;
}

std::unique_ptr<CInfo> ItemFactory::Create(int kind, const ModelEnvironment& env) const
{
    if (!IsAreaKind(kind)) {
        return nullptr;
    }
    // A kind without a creator, or one cleared by Unregister, becomes a CUnknownInfo.
    std::unique_ptr<CInfo> item = creators_[kind] ? creators_[kind](env) : std::make_unique<CUnknownInfo>();
    // The kind is set after creation, so it overrides whatever the creator set.
    item->kind = static_cast<uint8_t>(kind);
    item->paths = env.Paths();
    item->media = &env.Media();
    const ItemKindTraits& traits = KindTraits(kind);
    if (traits.startsWithDefaultText) {
        item->content = env.DefaultSubtitleText();
    }
    if (traits.newItemEffect >= 0) {
        item->effect = static_cast<decltype(item->effect)>(traits.newItemEffect);
    }
    if (traits.newItemColor >= 0) {
        item->color = static_cast<decltype(item->color)>(traits.newItemColor);
    }
    return item;
}

} // namespace kavet
