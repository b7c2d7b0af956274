#pragma once

#include "config/ChoiceTexts.h"
#include "config/ProductTables.h"

#include <QString>

namespace kavet {
struct SystemFiles;
}

namespace kavet::cli {

class CliTexts;

// Display names of the codes a screen, area or item carries, in the
// configured language, as the editor's lists show them; "code n" for a code
// without a name.
class CliNames {
public:
    CliNames(const SystemFiles& files, const CliTexts& texts);

    QString ColourMode(int colors) const;
    QString ScanMode(int mode) const;
    QString Card(int code) const;
    QString CommunicationMode(int mode) const;
    QString ItemKind(int kind) const;
    QString Effect(int code) const;

private:
    QString Unnamed(int code) const;

    const SystemFiles& files_;
    const CliTexts& texts_;
    ChoiceTexts choices_;
    ProductTables tables_;
};

} // namespace kavet::cli
