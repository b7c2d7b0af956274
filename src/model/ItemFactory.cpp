#include "model/ItemFactory.h"

#include "model/EffectCodes.h"
#include "model/ItemKind.h"
#include "model/ModelEnvironment.h"

namespace kavet {

ItemFactory& ItemFactory::Global()
{
    static ItemFactory factory;
    return factory;
}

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
    std::unique_ptr<CInfo> item = creators_[kind] ? creators_[kind](env) : std::make_unique<CUnknownInfo>();
    item->kind = static_cast<uint8_t>(kind);
    switch (kind) {
    case kKindSubtitle:
        item->content = env.DefaultSubtitleText();
        break;
    case kKindAnimation:
        item->effect = kImmediateEffect;
        break;
    case kKindLunar:
        item->effect = kImmediateEffect;
        item->color = 0;
        break;
    default:
        break;
    }
    return item;
}

} // namespace kavet
