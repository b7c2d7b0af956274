#pragma once

#include <QStringView>

namespace kavet {

// The decimal number at the start of `text` as the classic C readers take
// it: leading blanks, an optional sign, the digits that follow (anything
// after them is ignored), 32-bit wrap-around; 0 when no digit starts it.
int ParseLeadingInt(QStringView text);

} // namespace kavet
