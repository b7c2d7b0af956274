#pragma once

#include "config/ConfigEnvironment.h"
#include "config/LanguageDocument.h"
#include "config/LedConfig.h"
#include "model/AppPaths.h"

namespace kavet {

class ItemFactory;

// The model's environment with everything this build knows: the program's
// paths, the settings file and language texts, the border pattern catalogue
// and every item kind.
class SystemEnvironment : public ConfigEnvironment {
public:
    SystemEnvironment(const AppPaths& paths, const LedConfig& config, const LanguageDocument& texts);
    BorderMetrics BorderPattern(const CScreenInfo& screen, int border) const override;
};

// Registers every item kind this build can draw with `factory`.
void RegisterItemKinds(ItemFactory& factory);

// The settings file and the language texts of the program directory of
// `paths`, loaded once; what the command line starts from.
struct SystemFiles {
    explicit SystemFiles(const AppPaths& paths);
    AppPaths paths;
    LedConfig config;
    LanguageDocument texts;
};

} // namespace kavet
