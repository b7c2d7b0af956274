#pragma once

#include "config/ConfigEnvironment.h"
#include "config/LanguageDocument.h"
#include "config/LedConfig.h"

namespace kavet {

class ItemFactory;

// The model's environment with everything this build knows: the settings
// file and language texts, the border pattern catalogue and every item kind.
class SystemEnvironment : public ConfigEnvironment {
public:
    SystemEnvironment(const LedConfig& config, const LanguageDocument& texts);
    BorderMetrics BorderPattern(const CScreenInfo& screen, int border) const override;
};

// Registers every item kind this build can draw with `factory`.
void RegisterItemKinds(ItemFactory& factory);

// The settings file and the language texts of the current program
// directory, loaded once; what the editor and the command line start from.
struct SystemFiles {
    SystemFiles();
    LedConfig config;
    LanguageDocument texts;
};

} // namespace kavet
