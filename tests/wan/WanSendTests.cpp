/*
 * Tests CompileScreensForWan, which turns the named screens of a project tree into screen data
 * keyed by screen name. The fixture registers FixedItem factories, so subtitle areas yield two
 * bytes and picture areas yield none, and builds four 32x16 screens. It also passes a clock that
 * counts its calls, so compiles shows how many screens were compiled. The cases cover repeated
 * names compiled once, a refusal before any compile when a name is missing or a screen has nothing
 * to send, and a compile failure that adds no data.
 */
#include "config/ConfigEnvironment.h"
#include "config/LanguageDocument.h"
#include "config/LedConfig.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/ProjectTree.h"
#include "wan/ContentStamp.h"
#include "wan/WanKeys.h"
#include "wan/WanSend.h"

#include <gtest/gtest.h>

namespace kavet::wan {
namespace {

// An item of fixed size and data, so that compiling needs no drawing.
// One that gives no data fails the compile.
class FixedItem final : public CInfo {
public:
    explicit FixedItem(std::vector<uint8_t> data)
        : data_(std::move(data))
    {
    }
    int Draw() override { return 1; }
    // Copies the fixed bytes out and returns their count, so an empty data_ returns 0.
    int GenerateData(std::vector<uint8_t>& out) override
    {
        out = data_;
        return int(out.size());
    }
    void ExchangeStyle(bool) override { }
    Size ContentSize() const override { return { 32, 16 }; }

private:
    std::vector<uint8_t> data_;
};

// The members are declared in the order they are built, because env uses config and texts and tree
// uses env and sink.
class WanSendTest : public testing::Test {
protected:
    // The factories stand in for the real items of these kinds; TearDown unregisters them so they
    // do not outlive the test.
    void SetUp() override
    {
        env.Items().Register(kKindSubtitle, [](const ModelEnvironment&) {
            return std::make_unique<FixedItem>(std::vector<uint8_t> { 0xAB, 0xCD });
        });
        env.Items().Register(kKindPicture,
            [](const ModelEnvironment&) { return std::make_unique<FixedItem>(std::vector<uint8_t> {}); });
        AddScreen(QStringLiteral("Gate"), kKindSubtitle);
        AddScreen(QStringLiteral("Hall"), kKindSubtitle);
        // Broken has an area whose item gives no data, while Empty has no program at all, so each
        // screen leads to a different refusal.
        AddScreen(QStringLiteral("Broken"), kKindPicture);
        AddScreen(QStringLiteral("Empty"), 0);
    }
    void TearDown() override
    {
        env.Items().Unregister(kKindSubtitle);
        env.Items().Unregister(kKindPicture);
    }

    // A screen with one area of `kind`, or none for 0.
    void AddScreen(const QString& name, int kind)
    {
        const NodeId screen = tree.AddDefaultScreen();
        ASSERT_TRUE(tree.Rename(screen, name));
        tree.ScreenOf(screen)->Width = 32;
        tree.ScreenOf(screen)->Height = 16;
        // A kind of 0 returns after sizing, leaving a screen with no program or area.
        if (kind == 0) {
            return;
        }
        tree.Select(screen);
        tree.AddProgram();
        const NodeId area = tree.AddArea(kind);
        tree.AreaOf(area)->SetRect(Rect { 0, 0, 32, 16 }, 1);
        // AddArea may already put an item of the kind into the area; one is added only when it did
        // not, so each area holds exactly one item.
        if (tree.AreaOf(area)->ItemCount() == 0) {
            tree.AddItem(area, kind);
        }
    }

    // Each compile reads the clock once; every reading is a new time, so a
    // screen compiled twice would carry two stamps.
    std::function<QDateTime()> CountingClock()
    {
        // Each call adds the incremented count in milliseconds to a fixed time, so the first call
        // returns that time plus 1 ms and the second plus 2 ms.
        return [this] { return QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0, 0)).addMSecs(++compiles); };
    }

    // KAVET_DATA_DIR is joined to the file name as a string literal, so the INI path is set when
    // the tests are built.
    LedConfig config { QStringLiteral(KAVET_DATA_DIR "/LedConfig.ini") };
    LanguageDocument texts;
    ConfigEnvironment env { config, texts };
    AcceptingMessageSink sink;
    ProjectTree tree { env, sink };
    int compiles = 0;
};

// Gate is named three times and Hall once, yet only two compiles happen and two entries result.
// Gate and Hall get different stamps because each came from its own clock reading.
TEST_F(WanSendTest, SharedScreenIsCompiledOnce)
{
    std::map<QString, link::Bytes> data;
    Message failure;
    const std::vector<QString> chosen { QStringLiteral("Gate"), QStringLiteral("Hall"),
        QStringLiteral("Gate"), QStringLiteral("Gate") };
    ASSERT_TRUE(CompileScreensForWan(tree, chosen, &data, &failure, CountingClock()))
        << failure.key.toStdString();
    EXPECT_EQ(compiles, 2);
    ASSERT_EQ(data.size(), 2u);
    EXPECT_FALSE(data.at(QStringLiteral("Gate")).empty());
    EXPECT_NE(
        ScreenDataStamp(data.at(QStringLiteral("Gate"))), ScreenDataStamp(data.at(QStringLiteral("Hall"))));
}

// Every screen is found and checked before any is compiled; the first
// refusal stops it all and leaves the earlier result alone.
TEST_F(WanSendTest, MissingOrUnsendableScreenStopsBeforeAnyCompile)
{
    const struct {
        std::vector<QString> names;
        const char* key;
    } cases[] = {
        { { QStringLiteral("Gate"), QStringLiteral("Nowhere") }, keys::kNoScreenNamed },
        { { QStringLiteral("Gate"), QStringLiteral("Empty") }, keys::kScreenCannotBeSent },
    };
    for (const auto& c : cases) {
        std::map<QString, link::Bytes> data { { QStringLiteral("earlier"), link::Bytes { 1 } } };
        Message failure;
        compiles = 0;
        EXPECT_FALSE(CompileScreensForWan(tree, c.names, &data, &failure, CountingClock())) << c.key;
        EXPECT_EQ(failure.key, QLatin1String(c.key));
        // The failure names the refused screen, which in both cases is the last name, listed after
        // a valid Gate.
        EXPECT_EQ(failure.args, QStringList { c.names.back() });
        EXPECT_EQ(compiles, 0) << c.key;
        EXPECT_EQ(data.size(), 1u) << c.key;
    }
}

// Gate compiles before Broken fails, yet data stays empty, so results are added only when every
// screen compiled. The failure carries exactly one detail.
TEST_F(WanSendTest, FailedCompileStopsWithItsReason)
{
    std::map<QString, link::Bytes> data;
    Message failure;
    EXPECT_FALSE(CompileScreensForWan(
        tree, { QStringLiteral("Gate"), QStringLiteral("Broken") }, &data, &failure, CountingClock()));
    EXPECT_EQ(failure.key, QStringLiteral("FailedToGenerateScreenData"));
    ASSERT_EQ(failure.details.size(), 1u);
    EXPECT_TRUE(data.empty());
}

} // namespace
} // namespace kavet::wan
