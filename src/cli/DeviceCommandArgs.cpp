/*
 * Turns the words after a project into a device command, or into a refusal key with its argument.
 * The kForms table pairs each command word with the name of its value, if it has one, and a
 * parser. ParseDeviceCommandArgs finds the form whose word matches exactly, checks the word count
 * and calls that parser, and DeviceCommandUsage lists the same table. The value parsers reuse the
 * exported Parse...Arg functions, which fill an ArgsRefusal on failure, so sent commands and kept
 * settings report the same refusal keys.
 */
#include "cli/DeviceCommandArgs.h"

#include <QRegularExpression>
#include <vector>

namespace kavet::cli {

namespace {

using link::DeviceCommand;

// A refusal leaves the command empty and sets the key; the argument defaults to an empty text for
// keys that need none.
DeviceCommandArgs Refuse(const char* key, const QString& arg = {})
{
    return { std::nullopt, key, arg };
}

DeviceCommandArgs Accept(DeviceCommand command)
{
    // A success carries a null failure key and an empty argument next to the command.
    return { std::move(command), nullptr, {} };
}

// A builder's refusal is passed on in its own words.
DeviceCommandArgs Accept(const link::Result<DeviceCommand>& built)
{
    return built ? Accept(*built) : Refuse("DeviceCommandRefused", QString::fromStdString(built.error()));
}

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
};

// "H:MM" or "HH:MM" from 00:00 to 23:59.
std::optional<TimeOfDay> ParseTimeOfDay(const QString& text)
{
    // The pattern is static, so it is built once; the anchors let "7:05" and "07:05" match but
    // refuse "7:5", "007:05" and " 07:05".
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const TimeOfDay time { match.captured(1).toInt(), match.captured(2).toInt() };
    // The pattern admits values up to 99:99, so the range is checked here: "23:59" passes, while
    // "24:00" and "12:60" give nothing.
    if (time.hour > 23 || time.minute > 59) {
        return std::nullopt;
    }
    return time;
}

// A whole number within [low, high], written with at most two digits.
std::optional<int> ParseSmallNumber(const QString& text, int low, int high)
{
    // Only one or two digits pass, so signs, spaces and a third digit fail before toInt; "08"
    // reads as 8, and "016" is refused even when 16 is in range.
    static const QRegularExpression pattern(QStringLiteral("^\\d{1,2}$"));
    if (!pattern.match(text).hasMatch()) {
        return std::nullopt;
    }
    const int value = text.toInt();
    // Both bounds are inclusive: with low 1 and high 16, "1" and "16" pass while "0" and "17" give
    // nothing.
    return value >= low && value <= high ? std::optional<int>(value) : std::nullopt;
}

DeviceCommandArgs Refuse(const ArgsRefusal& refusal)
{
    // Passes on the key and argument that a Parse...Arg function put in the ArgsRefusal,
    // unchanged.
    return Refuse(refusal.key, refusal.arg);
}

// Each of these four wrappers runs the matching exported parser and, only on success, hands the
// parsed value to the link's command builder through Accept.
DeviceCommandArgs ParseBrightness(const QString& value)
{
    ArgsRefusal refusal;
    const auto level = ParseBrightnessLevelArg(value, refusal);
    return level ? Accept(link::ManualBrightnessCommand(*level)) : Refuse(refusal);
}

DeviceCommandArgs ParseTimedBrightness(const QString& value)
{
    ArgsRefusal refusal;
    const auto entries = ParseBrightnessEntriesArg(value, refusal);
    return entries ? Accept(link::TimedBrightnessCommand(*entries)) : Refuse(refusal);
}

DeviceCommandArgs ParseSwitch(const QString& value)
{
    ArgsRefusal refusal;
    const auto periods = ParseSwitchPeriodsArg(value, refusal);
    // The pair's first and second periods become the builder's two arguments, in that order.
    return periods ? Accept(link::TimedSwitchCommand(periods->first, periods->second)) : Refuse(refusal);
}

DeviceCommandArgs ParseFrequency(const QString& value)
{
    ArgsRefusal refusal;
    const auto megahertz = ParseDotFrequencyArg(value, refusal);
    return megahertz ? Accept(link::DotFrequencyCommand(*megahertz)) : Refuse(refusal);
}

struct CommandForm {
    const char* word;
    const char* value; // the value's name in messages; null for none
    // The captureless lambdas in kForms convert to this plain function pointer; every parser gets
    // the value (empty for forms that take none) and the current time, which only "time" uses.
    DeviceCommandArgs (*parse)(const QString& value, std::time_t now);
};

// This order is both the order of the usage list and the order of matching; words are compared
// whole, so "brightness" never matches "brightness-timed".
const CommandForm kForms[] = {
    { "time", nullptr,
        [](const QString&, std::time_t now) {
            // The calendar time comes from the caller's `now`, not from a clock read here.
            return Accept(link::TimeCalibrationCommand(link::LocalCalendarTime(now)));
        } },
    { "on", nullptr, [](const QString&, std::time_t) { return Accept(link::PowerOnCommand()); } },
    { "off", nullptr, [](const QString&, std::time_t) { return Accept(link::PowerOffCommand()); } },
    { "brightness", "LEVEL", [](const QString& value, std::time_t) { return ParseBrightness(value); } },
    { "brightness-timed", "HH:MM=LEVEL,...",
        [](const QString& value, std::time_t) { return ParseTimedBrightness(value); } },
    { "brightness-cancel", nullptr,
        [](const QString&, std::time_t) { return Accept(link::CancelTimedBrightnessCommand()); } },
    { "switch", "HH:MM-HH:MM[,HH:MM-HH:MM]",
        [](const QString& value, std::time_t) { return ParseSwitch(value); } },
    { "switch-cancel", nullptr,
        [](const QString&, std::time_t) { return Accept(link::CancelTimedSwitchCommand()); } },
    { "frequency", "MHZ", [](const QString& value, std::time_t) { return ParseFrequency(value); } },
};

} // namespace

QString DeviceCommandUsage()
{
    QStringList forms;
    for (const CommandForm& form : kForms) {
        // A form with a value shows as "word VALUE", for example "brightness LEVEL"; the others
        // show as the bare word.
        forms << (form.value
                ? QStringLiteral("%1 %2").arg(QLatin1String(form.word), QLatin1String(form.value))
                : QString::fromLatin1(form.word));
    }
    return forms.join(QStringLiteral(" | "));
}

DeviceCommandArgs ParseDeviceCommandArgs(const QStringList& words, std::time_t now)
{
    if (words.isEmpty()) {
        // With no words, the refusal carries the full usage text as its argument.
        return Refuse("DeviceCommandMissing", DeviceCommandUsage());
    }
    for (const CommandForm& form : kForms) {
        if (words.front() != QLatin1String(form.word)) {
            continue;
        }
        // Forms with a value need exactly two words and the others exactly one: "on extra" is
        // refused as DeviceCommandTakesNoValue, and "brightness" alone as DeviceCommandNeedsValue
        // with "brightness LEVEL".
        const qsizetype wanted = form.value ? 2 : 1;
        if (words.size() != wanted) {
            return form.value ? Refuse("DeviceCommandNeedsValue",
                       QStringLiteral("%1 %2").arg(QLatin1String(form.word), QLatin1String(form.value)))
                              : Refuse("DeviceCommandTakesNoValue", QString::fromLatin1(form.word));
        }
        // Forms without a value get an empty text, because words[1] does not exist for them.
        return form.parse(form.value ? words[1] : QString(), now);
    }
    // This is reached only when no form's word equals the first word; the comparison is
    // case-sensitive.
    return Refuse("UnknownDeviceCommand", words.front());
}

std::optional<int> ParseBrightnessLevelArg(const QString& value, ArgsRefusal& refusal)
{
    const auto level = ParseSmallNumber(value, link::kMinBrightnessLevel, link::kMaxBrightnessLevel);
    if (!level) {
        // The refusal is filled only on failure; on success the caller's ArgsRefusal keeps what it
        // held.
        refusal = { "BadBrightnessLevel", value };
    }
    return level;
}

std::optional<std::vector<link::BrightnessEntry>> ParseBrightnessEntriesArg(
    const QString& value, ArgsRefusal& refusal)
{
    const QStringList entries = value.split(u',');
    // Splitting always yields at least one part, so an empty value becomes one empty entry and is
    // refused below as BadBrightnessEntry. The count is checked before any entry is parsed.
    if (entries.size() > qsizetype(link::kMaxBrightnessEntries)) {
        refusal = { "TooManyBrightnessEntries", QString::number(entries.size()) };
        return std::nullopt;
    }
    std::vector<link::BrightnessEntry> parsed;
    for (const QString& entry : entries) {
        const QStringList parts = entry.split(u'=');
        // Both "07:00" and "07:00=8=9" fail here.
        if (parts.size() != 2) {
            refusal = { "BadBrightnessEntry", entry };
            return std::nullopt;
        }
        const auto time = ParseTimeOfDay(parts[0]);
        if (!time) {
            refusal = { "BadTimeOfDay", parts[0] };
            return std::nullopt;
        }
        // The level parser has already set its own BadBrightnessLevel refusal, so no key is set
        // here.
        const auto level = ParseBrightnessLevelArg(parts[1], refusal);
        if (!level) {
            return std::nullopt;
        }
        parsed.push_back({ time->hour, time->minute, *level });
    }
    return parsed;
}

std::optional<std::pair<link::SwitchPeriod, link::SwitchPeriod>> ParseSwitchPeriodsArg(
    const QString& value, ArgsRefusal& refusal)
{
    const QStringList periods = value.split(u',');
    // An empty value becomes one empty period and fails below as BadSwitchPeriod, so one or two
    // periods are required.
    if (periods.size() > 2) {
        refusal = { "TooManySwitchPeriods", QString::number(periods.size()) };
        return std::nullopt;
    }
    // With a single period, the second stays default-constructed; only parsed periods are filled,
    // with true as their first field.
    link::SwitchPeriod parsed[2];
    for (qsizetype i = 0; i < periods.size(); ++i) {
        const QStringList times = periods[i].split(u'-');
        if (times.size() != 2) {
            refusal = { "BadSwitchPeriod", periods[i] };
            return std::nullopt;
        }
        const auto on = ParseTimeOfDay(times[0]);
        const auto off = ParseTimeOfDay(times[1]);
        if (!on || !off) {
            // The refusal names the on time when that one is bad, otherwise the off time:
            // "25:00-26:00" reports "25:00".
            refusal = { "BadTimeOfDay", on ? times[1] : times[0] };
            return std::nullopt;
        }
        parsed[i] = { true, on->hour, on->minute, off->hour, off->minute };
    }
    return std::pair { parsed[0], parsed[1] };
}

std::optional<int> ParseDotFrequencyArg(const QString& value, ArgsRefusal& refusal)
{
    // This follows the same two-digit rule as brightness levels: with an upper bound of 8, both
    // "8" and "08" pass.
    const auto megahertz = ParseSmallNumber(value, link::kMinDotFrequency, link::kMaxDotFrequency);
    if (!megahertz) {
        refusal = { "BadDotFrequency", value };
    }
    return megahertz;
}

} // namespace kavet::cli
