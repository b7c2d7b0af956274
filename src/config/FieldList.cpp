/*
 * Splits separator-delimited table text into string fields or numbers.
 */
#include "config/FieldList.h"

#include "model/LeadingInt.h"

namespace kavet {

QStringList SplitFields(const QString& text, QChar separator)
{
    // QString::split would turn an empty text into one empty field, so ExtractField("", 0) would
    // otherwise succeed.
    if (text.isEmpty()) {
        return {};
    }
    return text.split(separator);
}

std::optional<QString> ExtractField(const QString& text, int index, QChar separator)
{
    const QStringList fields = SplitFields(text, separator);
    if (index < 0 || index >= fields.size()) {
        return std::nullopt;
    }
    return fields[index];
}

QList<int> SplitNumbers(const QString& text, QChar separator)
{
    QList<int> numbers;
    for (const QString& field : SplitFields(text, separator)) {
        // Blank fields are dropped, so "1,,2" gives {1, 2}.
        if (!field.trimmed().isEmpty()) {
            numbers.append(ParseLeadingInt(field));
        }
    }
    return numbers;
}

} // namespace kavet
