#pragma once

#include <QStringView>

namespace kavet {

// The decimal number at the start of `text`: leading blanks, an optional
// sign, the digits that follow (anything after them is ignored); 0 when no
// digit starts it. Values beyond the int range are held at its ends. With
// `end`, the position after the last digit is stored there (0 when there is
// no digit).
int ParseLeadingInt(QStringView text, qsizetype* end = nullptr);

} // namespace kavet
