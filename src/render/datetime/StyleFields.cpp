#include "render/datetime/StyleFields.h"

#include "model/ProjectValues.h"

#include <algorithm>

namespace kavet::style {

int ToInt(const QString& text)
{
    return ProjectValues::ParseInt(text);
}

int ToColor(const QString& text)
{
    return std::clamp(ToInt(text), 0, kMaxColor);
}

int ToFontHeight(const QString& text)
{
    return std::clamp(ToInt(text), 1, kMaxFontHeight);
}

} // namespace kavet::style
