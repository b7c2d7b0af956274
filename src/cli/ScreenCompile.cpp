/*
 * Shares the load, check and compile steps of the send paths. CompileScreen first reads
 * SOURCE_DATE_EPOCH. LoadScreen then loads the project and makes one screen current, and the send
 * check and ScreenDataBuilder run after it. Each failure is printed once through the context and
 * returned as an exit code.
 */
#include "cli/ScreenCompile.h"

#include "cli/CliTexts.h"
#include "compiler/ScreenDataBuilder.h"
#include "compiler/SendValidation.h"
#include "config/ProductTables.h"

#include <QDateTime>

namespace kavet::cli {

std::optional<QDateTime> FixedCompilationTime(bool& valid)
{
    valid = true;
    const QByteArray value = qgetenv("SOURCE_DATE_EPOCH");
    if (value.isEmpty()) {
        return std::nullopt;
    }
    bool number = false;
    const qint64 seconds = value.toLongLong(&number);
    constexpr qint64 kLastSecond = 253402300799; // 9999-12-31 23:59:59
    // Anything that is not a whole number, is negative or lies past kLastSecond makes valid false,
    // so 12abc or -5 are refused, not ignored.
    if (!number || seconds < 0 || seconds > kLastSecond) {
        valid = false;
        return std::nullopt;
    }
    return QDateTime::fromSecsSinceEpoch(seconds);
}

std::optional<int> LoadScreen(CliSession& session, const QString& project, const QString& screenName,
    CliContext& context, NodeId& screen)
{
    const CliTexts& texts = context.texts;
    if (auto failure = session.Load(project, texts)) {
        return context.Fail(*failure);
    }
    ProjectTree& tree = session.tree;
    if (tree.ScreenNodes().empty()) {
        return context.Fail(texts.Text("NoScreens").arg(project));
    }
    // An empty name takes the first screen; FindScreenByName returns 0 when nothing matches.
    screen = screenName.isEmpty() ? tree.ScreenNodes().front() : tree.FindScreenByName(screenName);
    if (screen == 0) {
        return context.Fail(texts.Text("NoScreenNamed").arg(screenName));
    }
    tree.Select(screen);
    return std::nullopt;
}

std::optional<int> CompileScreen(CliSession& session, const QString& project, const QString& screenName,
    const QString& outputPath, CliContext& context, CompiledScreen& result)
{
    const CliTexts& texts = context.texts;
    bool validTime = true;
    // The epoch is checked before the project loads, so a bad value fails without any loading.
    const std::optional<QDateTime> fixedTime = FixedCompilationTime(validTime);
    if (!validTime) {
        return context.Fail(texts.Text("BadSourceDateEpoch"));
    }
    // LoadScreen writes the chosen node into result.screen before any check below uses it.
    if (auto failed = LoadScreen(session, project, screenName, context, result.screen)) {
        return failed;
    }
    ProjectTree& tree = session.tree;
    const ProductTables tables(context.files.config);
    if (!ValidateForSend(tree, result.screen, true, &tables)) {
        return context.Fail(texts.Text("CannotBeSent").arg(tree.Text(result.screen)));
    }
    ScreenDataBuilder builder(tree, context.files.config);
    builder.SetOutputPath(outputPath);
    if (fixedTime) {
        // The clock returns a copy of the fixed time on every call.
        builder.SetClock([time = *fixedTime] { return time; });
    }
    if (!builder.Build(result.bytes, result.screen)) {
        // A refusal the compiler has just shown is not printed a second time.
        const QString why = texts.Text(builder.Error());
        return why == session.messages.LastText() ? 1 : context.Fail(why);
    }
    return std::nullopt;
}

} // namespace kavet::cli
