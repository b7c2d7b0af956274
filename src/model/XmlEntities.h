#pragma once

#include <string_view>

namespace kavet {

// Code point of an HTML 4.01 named character entity ("nbsp", "eacute", ...)
// or 0 when the name is not one. The XML predefined entities are included
// except "apos", which XmlDocument handles itself.
char32_t LookUpNamedEntity(std::u16string_view name);

} // namespace kavet
