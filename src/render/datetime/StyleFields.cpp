#include "render/datetime/StyleFields.h"

#include "model/ProjectValues.h"

namespace kavet::style {

int ToInt(const QString& text)
{
    return ProjectValues::ParseInt(text);
}

} // namespace kavet::style
