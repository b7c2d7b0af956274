#include "compiler/SendValidation.h"

#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"

#include <gtest/gtest.h>

using namespace kavet;

namespace {

class SizedItem final : public CInfo {
public:
    int Draw() override { return 1; }
    int GenerateData(std::vector<uint8_t>&) override { return 1; }
    void ExchangeStyle(bool) override { }
    Size ContentSize() const override { return size; }
    Size size { 16, 16 };
};

class SendValidationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int kind = kKindSubtitle; kind <= kKindLunar; ++kind) {
            ItemFactory::Global().Register(
                kind, [](const ModelEnvironment&) { return std::make_unique<SizedItem>(); });
        }
        screen = tree.AddDefaultScreen();
    }
    void TearDown() override
    {
        for (int kind = kKindSubtitle; kind <= kKindLunar; ++kind) {
            ItemFactory::Global().Unregister(kind);
        }
    }
    bool Validate() { return ValidateForSend(tree, screen, false, nullptr); }
    NodeId Area(NodeId program, int kind, const Rect& rect)
    {
        tree.Select(program);
        const NodeId area = tree.AddArea(kind);
        tree.AreaOf(area)->SetRect(rect, 1);
        return area;
    }

    ModelEnvironment env;
    AcceptingMessageSink sink;
    ProjectTree tree { env, sink };
    NodeId screen = 0;
};

} // namespace

TEST_F(SendValidationTest, StepsInOrder)
{
    tree.Select(0);
    EXPECT_FALSE(ValidateForSend(tree, 0, false, nullptr));
    EXPECT_EQ(sink.last.key, "PleaseSelectTheScreenIermsToDeleteFirst");

    EXPECT_FALSE(Validate());
    EXPECT_EQ(sink.last.key, "TheProgramNodeIsEmptyInTheSelectedScreenPleaseReeditBeforeSending");

    tree.Select(screen);
    const NodeId first = tree.AddProgram();
    Area(first, kKindPicture, Rect { 0, 0, 34, 16 });
    Area(first, kKindPicture, Rect { 32, 0, 64, 16 });
    EXPECT_FALSE(Validate());
    EXPECT_EQ(sink.last.key, "NotAllowedToSendEmptyAreaThereMustBeInfoInTheArea");
    for (NodeId area : tree.Children(first)) {
        tree.AddItem(area, kKindPicture);
    }
    tree.Select(screen);
    tree.AddProgram();
    // The empty second program is found before the overlap of the first.
    EXPECT_FALSE(Validate());
    EXPECT_EQ(sink.last.key, "NotAllowedToSendEmptyProgramThereMustBeAreaInTheProgram");
    tree.Select(tree.Children(screen).back());
    ASSERT_TRUE(tree.DeleteSelected());
    EXPECT_FALSE(Validate());
    EXPECT_EQ(sink.last.key, "ContainOverlapAreaspleaseReeditBeforeSending");
    EXPECT_EQ(sink.last.prefix, u'"' + tree.Text(first) + u'"');
    tree.AreaOf(tree.Children(first).front())->SetRect(Rect { 0, 0, 32, 16 }, 1);
    EXPECT_TRUE(Validate());
}

TEST_F(SendValidationTest, LunarTextMayBeHigherButNotWider)
{
    tree.Select(screen);
    const NodeId program = tree.AddProgram();
    const NodeId lunar = Area(program, kKindLunar, Rect { 0, 0, 80, 16 });
    auto& item = static_cast<SizedItem&>(*tree.AreaOf(lunar)->Item(0));
    item.size = Size { 80, 32 };
    EXPECT_TRUE(Validate());
    item.size = Size { 96, 16 };
    EXPECT_FALSE(Validate());
    EXPECT_EQ(sink.last.key, "TheInfoExceedsTheAreaRangePleaseReeditBeforeSending");
    EXPECT_EQ(sink.last.prefix, QStringLiteral("\"%1\" \"%2\"").arg(tree.Text(program), tree.Text(lunar)));
}
