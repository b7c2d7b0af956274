/*
 * Tests the language layer. The shipped XML files must serve every key the program looks up,
 * whether through window walks, direct section lookups or prompt keys. Core messages must keep
 * their English text and placeholders in every language. A locale's file is chosen from the LCID
 * stored in the config, the system locale or a shared install folder. LanguageWalk searches only
 * forward, and prompts are shown through a sink, or not at all when they have no text. Lookups run
 * from two threads at once. ConfigEnvironment reads the start-up zoom and its defaults from the
 * shipped files.
 */
#include "TempDir.h"
#include "config/ConfigEnvironment.h"
#include "config/LanguageDocument.h"
#include "config/LanguageFile.h"
#include "config/LanguageKeys.h"
#include "config/LedConfig.h"
#include "config/StreamMessageSink.h"
#include "model/AppPaths.h"
#include "model/MessageKeys.h"
#include "model/MessageSink.h"
#include "model/ProjectCommands.h"
#include "model/ProjectTree.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace kavet {
namespace {

using test::TempDir;

// Folder of small language files built for these tests, such as order.xml.
const QString kFixtures = QStringLiteral(KAVET_FIXTURES_DIR "/config/walk/");

// Stores each message as the text the document resolves it to, or an empty MessageText when it
// cannot, and always answers Ok.
class RecordingSink : public MessageSink {
public:
    explicit RecordingSink(const LanguageDocument& texts)
        : texts_(texts)
    {
    }
    MessageAnswer Show(const Message& message) override
    {
        shown.push_back(ResolveMessage(texts_, message).value_or(MessageText {}));
        return MessageAnswer::Ok;
    }
    std::vector<MessageText> shown;

private:
    // Held by reference: the document must outlive the sink.
    const LanguageDocument& texts_;
};

// Every shipped language file serves every lookup of the program: each
// window's walk finds all of its keys in walk order, lists and popups hold
// all their entries, and every direct lookup succeeds.
class ShippedLanguageTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(texts.Load(QStringLiteral(KAVET_DATA_DIR "/Language/") + GetParam()));
    }
    // A list or popup is complete when it has a title and exactly the number of items its KeySpec
    // expects.
    static void ExpectComplete(const KeySpec& spec, const QString& title, int items, const QString& where)
    {
        EXPECT_FALSE(title.isEmpty()) << where.toStdString();
        EXPECT_EQ(items, spec.items) << where.toStdString();
    }
    LanguageDocument texts;
};

TEST_P(ShippedLanguageTest, EveryWindowWalkFindsAllItsKeys)
{
    // Keys found in each pass are reported with window, section, sub-section and key name, so a
    // failure points at the XML element that is missing.
    for (const WindowWalk& walk : WindowWalks()) {
        const WalkResult result = RunWalk(texts, walk);
        for (size_t pass = 0; pass < result.passes.size(); ++pass) {
            for (const WalkedKey& key : result.passes[pass]) {
                const QString where = walk.window + " / " + walk.passes[pass].section + " "
                    + walk.passes[pass].sub + " / " + key.spec->name;
                ASSERT_TRUE(key.found) << where.toStdString();
                EXPECT_FALSE(key.text.isEmpty()) << where.toStdString();
                if (key.spec->shape == KeyShape::List) {
                    ExpectComplete(*key.spec, key.list.title, key.list.items.size(), where);
                    EXPECT_FALSE(key.list.items.contains(QString())) << where.toStdString();
                } else if (key.spec->shape == KeyShape::Popup) {
                    ExpectComplete(
                        *key.spec, key.popup.title, static_cast<int>(key.popup.items.size()), where);
                    // Popup entries must carry ids 0, 1, 2 and so on, in file order.
                    for (size_t i = 0; i < key.popup.items.size(); ++i) {
                        EXPECT_EQ(key.popup.items[i].first, static_cast<int>(i)) << where.toStdString();
                    }
                }
            }
        }
    }
}

TEST_P(ShippedLanguageTest, EveryDirectLookupFindsItsText)
{
    for (const KeyLookup& lookup : KeyLookups()) {
        const QString where = lookup.path.join('/') + " / " + lookup.key.name;
        if (lookup.key.shape == KeyShape::List) {
            // Direct lookups take a full section path and find a key wherever it stands, unlike
            // the forward-only walk.
            const auto list = texts.SectionList(lookup.path, lookup.key.name, lookup.key.itemName);
            ASSERT_TRUE(list.has_value()) << where.toStdString();
            EXPECT_EQ(list->items.size(), lookup.key.items) << where.toStdString();
        } else {
            const auto text = texts.SectionText(lookup.path, lookup.key.name);
            ASSERT_TRUE(text.has_value()) << where.toStdString();
            EXPECT_FALSE(text->isEmpty()) << where.toStdString();
        }
    }
    EXPECT_EQ(PromptKeys().size(), 247); // 246 message keys and the background frame cap
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedLanguageTest,
    testing::Values("Chinese.xml", "TChinese.xml", "English.xml"),
    [](const auto& info) { return QString::fromLatin1(info.param).section('.', 0, 0).toStdString(); });

// The core's failure messages: each key is registered, the English file
// holds its built-in text exactly, and every language fills the same
// arguments (a translation that drops "%2" would lose the file name).
TEST(LanguageFileTest, CoreMessagesKeepTheirEnglishTextAndArguments)
{
    // Sorted, so a translation may use its placeholders in a different order, but dropping or
    // adding one changes the list.
    const auto placeholders = [](const QString& text) {
        QStringList found;
        for (const auto& match : QRegularExpression(QStringLiteral("%[1-9]")).globalMatch(text)) {
            found << match.captured();
        }
        found.sort();
        return found;
    };
    LanguageDocument files[3];
    const char* names[] = { "English.xml", "Chinese.xml", "TChinese.xml" };
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(files[i].Load(QStringLiteral(KAVET_DATA_DIR "/Language/") + names[i]));
    }
    // BuiltInMessageTexts pairs each core key with its English text.
    for (const auto& [key, english] : BuiltInMessageTexts()) {
        const QString name = QString::fromLatin1(key);
        EXPECT_TRUE(PromptKeys().contains(name)) << key;
        EXPECT_EQ(files[0].PromptText(name), QString::fromUtf8(english)) << key;
        for (const LanguageDocument& file : files) {
            EXPECT_EQ(placeholders(file.PromptText(name)), placeholders(QString::fromUtf8(english))) << key;
        }
    }
    // Every registered prompt has its English text built in: without a
    // language file no message shows as a bare key.
    for (const QString& key : PromptKeys()) {
        Message message;
        message.key = key;
        // Checked for every prompt, not only the core ones: a message with no arguments resolves
        // to the same text with or without a file.
        EXPECT_EQ(BuiltInMessageText(message), files[0].PromptText(key)) << key.toStdString();
    }
    // Arguments are filled in one go: one that holds "%2" stays as it is.
    Message message
        = MessageOf(keys::kCannotReadFile, { QStringLiteral("a%2.kvled"), QStringLiteral("gone") });
    EXPECT_EQ(ResolveMessage(files[1], message)->text, QStringLiteral("无法读取 a%2.kvled：gone。"));
    EXPECT_EQ(BuiltInMessageText(message), QStringLiteral("Cannot read a%2.kvled: gone."));
}

TEST(LanguageFileTest, EffectNamesStandInCodeOrder)
{
    LanguageDocument texts;
    ASSERT_TRUE(texts.Load(QStringLiteral(KAVET_DATA_DIR "/Language/Chinese.xml")));
    // Effect names are read by position, so fixed indexes are checked against the list whose
    // length is kEffectNames.
    const auto names = texts.SectionList({ "MyBottomView", "Common" }, "DisplayMode");
    ASSERT_TRUE(names.has_value());
    ASSERT_EQ(names->items.size(), kEffectNames);
    EXPECT_EQ(names->items[0], "静止显示");
    EXPECT_EQ(names->items[18], "向左连移"); // code 19, the default effect
    EXPECT_EQ(names->items[36], "右上角展开(直线)");
    EXPECT_EQ(names->items[58], "闪烁");
}

TEST(LanguageFileTest, ResolvesTheFileOfTheLocale)
{
    TempDir dir;
    QDir(dir.Path("")).mkpath("Language");
    for (const char* name : { "Chinese.xml", "French.xml" }) {
        dir.Write(QStringLiteral("Language/") + name, "<Language/>");
    }
    LedConfig config(dir.Write("LedConfig.ini", "[Language]\nLCID=1036\n"));
    // The fields are the program folder, the config, the system LCID and the shared data folder,
    // which is empty here.
    LanguageSetup setup { dir.Path(""), &config, 2052, {} };
    // Asking for 0 uses the LCID stored in the config, 1036, whose file exists.
    EXPECT_EQ(ResolveLanguageFile(setup, 0), dir.Path("Language/French.xml")) << "no menu item, yet a file";
    // An LCID with no file of its own resolves to Chinese.xml.
    EXPECT_EQ(ResolveLanguageFile(setup, 9999), dir.Path("Language/Chinese.xml"));
    EXPECT_EQ(ResolveLanguageFile(setup, 1036), dir.Path("Language/French.xml"));

    config.WriteIniString("Language", "LCID", QStringLiteral("0"));
    setup.systemLcid = 1036;
    // A stored 0 defers to the system LCID, set to 1036 here.
    EXPECT_EQ(ResolveLanguageFile(setup, 0), dir.Path("Language/French.xml")) << "0: the system locale";

    // An installation's shipped files serve when the program folder has none.
    TempDir shared;
    QDir(shared.Path("")).mkpath("Language");
    shared.Write("Language/English.xml", "<Language/>");
    setup.sharedDataDir = shared.Path("");
    ASSERT_TRUE(QFile::exists(shared.Path("Language/English.xml")))
        << shared.Path("Language/English.xml").toStdString();
    EXPECT_EQ(ResolveLanguageFile(setup, 2057), shared.Path("Language/English.xml"));
    // The program folder still wins where it has the file.
    EXPECT_EQ(ResolveLanguageFile(setup, 1036), dir.Path("Language/French.xml"));

    LedConfig noKey(dir.Path("none.ini"));
    // An absent key gives 2052, not the system's 1036, so absence and 0 differ.
    EXPECT_EQ(EffectiveLcid({ dir.Path(""), &noKey, 1036, {} }, 0), 2052) << "a missing key means 2052";
}

TEST(LanguageFileTest, AMissingFileIsReportedOnlyWhenAsked)
{
    TempDir dir;
    LedConfig config(dir.Path("LedConfig.ini"));
    const LanguageSetup setup { dir.Path(""), &config, 2052, {} };
    LanguageDocument texts;
    texts.LoadBytes("<Language><Prompt><Prompt>Note</Prompt>"
                    "<TheDefaultLanguageFileDoesNotExist>gone</TheDefaultLanguageFileDoesNotExist>"
                    "</Prompt></Language>");
    RecordingSink sink(texts);
    // Without a document and sink the failure is silent; with both, exactly one message is shown,
    // whose caption comes from the inner Prompt element.
    EXPECT_EQ(ResolveLanguageFile(setup, 2057), std::nullopt);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(ResolveLanguageFile(setup, 2057, &texts, &sink), std::nullopt);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, "gone");
    EXPECT_EQ(sink.shown[0].caption, "Note");
}

TEST(LanguageWalkTest, ForwardSearchesFollowTheFilesOrder)
{
    LanguageDocument texts;
    texts.Load(kFixtures + "order.xml");
    // The walk keeps a position and searches only forward from it; a failed search leaves that
    // position unchanged.
    LanguageWalk walk = texts.Walk();
    // Sections are found wherever they stand.
    ASSERT_TRUE(walk.EnterSubSection("MyBottomView", "Common"));
    EXPECT_EQ(walk.Text("Location"), "L");
    // "Width" stands before "Location": not found, and the place stays.
    EXPECT_EQ(walk.Text("Width"), std::nullopt);
    EXPECT_EQ(walk.Text("Height"), "H");
    // The date editor searches its part after "Common": the earlier
    // "DateDlg" is not found, the later "TimingDlg" is.
    EXPECT_FALSE(walk.EnterNextSubSection("DateDlg"));
    EXPECT_EQ(walk.Text("TimeAttributes"), std::nullopt);
    // A lookup elsewhere keeps the walk's place.
    ASSERT_TRUE(walk.EnterSubSection("MyBottomView", "Common"));
    EXPECT_EQ(walk.Text("Location"), "L");
    // PromptText and SectionText do not move the walk, so Height is still found after them.
    EXPECT_EQ(walk.PromptText("FileNotExist"), "missing file");
    EXPECT_EQ(texts.SectionText({ "ToolBar" }, "Subtitle"), "S");
    EXPECT_EQ(walk.Text("Height"), "H");
    EXPECT_TRUE(walk.EnterNextSubSection("TimingDlg"));
    EXPECT_EQ(walk.Text("Caption"), "timing caption");

    // A missing section yields nothing, not keys of the level above.
    EXPECT_FALSE(walk.EnterSection("NoSuchDlg"));
    EXPECT_EQ(walk.Text("Prompt"), std::nullopt);

    ASSERT_TRUE(walk.EnterSection("Menu"));
    const auto popup = walk.Popup("File");
    ASSERT_TRUE(popup.has_value());
    EXPECT_EQ(popup->title, "F");
    // Popup entries keep file order together with their own ids, 1 before 0.
    EXPECT_EQ(popup->items, (std::vector<std::pair<int, QString>> { { 1, "Open" }, { 0, "New" } }));
}

TEST(LanguageWalkTest, PromptsWithoutTextAreNotShown)
{
    LanguageDocument texts;
    texts.Load(kFixtures + "order.xml");
    RecordingSink sink(texts);
    Message absent;
    absent.key = "NoSuchMessage";
    // A key the document lacks shows nothing and returns nullopt rather than an answer.
    EXPECT_EQ(ShowPrompt(texts, sink, absent), std::nullopt);
    EXPECT_TRUE(sink.shown.empty());

    Message message;
    message.key = "FileNotExist";
    message.prefix = "\"a.txt\"";
    EXPECT_EQ(ShowPrompt(texts, sink, message), MessageAnswer::Ok);
    message.captionKey = "NoSuchCaption";
    ShowPrompt(texts, sink, message);
    ASSERT_EQ(sink.shown.size(), 2u);
    // The prefix is joined directly onto the text. An unknown caption key falls back to a built-in
    // caption instead of the file's "Note".
    EXPECT_EQ(sink.shown[0].text, "\"a.txt\"missing file");
    EXPECT_EQ(sink.shown[0].caption, "Note");
    EXPECT_EQ(sink.shown[1].caption, "提示");

    LanguageDocument empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.PromptText("FileNotExist"), "");
}

TEST(LanguageWalkTest, TheCommandLineSinkPrintsTextsAndAnswersQuestions)
{
    LanguageDocument texts;
    texts.Load(kFixtures + "order.xml");
    std::ostringstream out;
    StreamMessageSink sink(out, texts, false);
    Message known;
    known.key = "FileNotExist";
    Message question;
    question.key = "NoSuchQuestion";
    question.style = MessageStyle::OkCancel;
    EXPECT_EQ(sink.Show(known), MessageAnswer::Ok);
    EXPECT_EQ(sink.Show(question), MessageAnswer::Cancel);
    // A known message prints as "caption: text". An unknown one prints its bare key, and its
    // OkCancel question is answered Cancel.
    EXPECT_EQ(out.str(), "Note: missing file\nNoSuchQuestion\n");
}

TEST(LanguageWalkTest, LookupsFromSeveralThreadsDoNotInterleave)
{
    LanguageDocument texts;
    ASSERT_TRUE(texts.Load(QStringLiteral(KAVET_DATA_DIR "/Language/English.xml")));
    const WindowWalk* walk = FindWindowWalk("SetScreenPDlg");
    ASSERT_NE(walk, nullptr);
    const WalkResult reference = RunWalk(texts, *walk);
    const QString prompt = texts.PromptText("ListeningError");
    std::atomic<int> mismatches = 0;
    // Prompt lookups run on a second thread while the main thread repeats the walk. If they shared
    // a search position, texts would differ from the single-thread reference, and the atomic
    // counter sums every difference.
    std::thread server([&] {
        for (int i = 0; i < 300; ++i) {
            mismatches += texts.PromptText("ListeningError") != prompt;
        }
    });
    for (int i = 0; i < 100; ++i) {
        const WalkResult again = RunWalk(texts, *walk);
        for (size_t k = 0; k < again.passes[0].size(); ++k) {
            mismatches += again.passes[0][k].text != reference.passes[0][k].text;
        }
    }
    server.join();
    EXPECT_EQ(mismatches, 0);
}

// The zoom factor the editor was left at is read back at start-up, cut to
// 1 to 6.
TEST(ConfigEnvironmentTest, StartUpAppliesTheRememberedZoom)
{
    test::TempDir dir;
    LanguageDocument texts;
    const struct {
        const char* ini;
        int zoom;
    } cases[] = {
        { "", 1 },
        { "[ZoomIn]\r\nZoomIn=3\r\n", 3 },
        { "[zoomin]\r\nZOOMIN=6\r\n", 6 },
        { "[ZoomIn]\r\nZoomIn=9\r\n", 6 },
        { "[ZoomIn]\r\nZoomIn=0\r\n", 1 },
        { "[ZoomIn]\r\nZoomIn=-4\r\n", 1 },
        { "[ZoomIn]\r\nZoomIn=x\r\n", 1 },
    };
    // Each case writes its own file, so no case reads an earlier one's settings.
    int n = 0;
    for (const auto& c : cases) {
        LedConfig config(dir.Write(QStringLiteral("LedConfig%1.ini").arg(n++), c.ini));
        ConfigEnvironment env(config, texts);
        env.SetPaths(AppPaths(dir.Path(QString())));
        // Stored values are held to 1 to 6; an empty file or a non-number gives 1.
        EXPECT_EQ(env.RememberedZoom(), c.zoom) << c.ini;
        AcceptingMessageSink sink;
        ProjectTree tree(env, sink);
        ProjectCommands(tree).StartUp();
        // The tree's zoom after StartUp matches what the environment remembered.
        EXPECT_EQ(tree.Zoom(), c.zoom) << c.ini;
    }
}

TEST(ConfigEnvironmentTest, AnswersTheModelFromTheShippedFiles)
{
    LedConfig config(QStringLiteral(KAVET_DATA_DIR "/LedConfig.ini"));
    LanguageDocument texts;
    ConfigEnvironment env(config, texts);
    // Before a language file is loaded, tree names are empty but the default subtitle still has
    // built-in text; loading English replaces both.
    EXPECT_EQ(env.TreeNameText("Screen"), "");
    EXPECT_EQ(env.DefaultSubtitleText(), "请输入字幕");
    ASSERT_TRUE(texts.Load(QStringLiteral(KAVET_DATA_DIR "/Language/English.xml")));
    EXPECT_EQ(env.TreeNameText("Screen"), "Screen");
    EXPECT_EQ(env.DefaultSubtitleText(), "Enter your text");
    EXPECT_EQ(env.DefaultBaudRate(), 9600u);
    const ScanSectionValues scan6 = env.ScanSection(6);
    EXPECT_EQ(scan6.colors, 1);
    // The table length comes from the ini's [Scan6] "len" key.
    EXPECT_EQ(scan6.tableLength, config.ReadIniInt("Scan6", "len", -1));
    EXPECT_EQ(env.ScanSection(99).oe, 1) << "absent scan section: defaults";
}

} // namespace
} // namespace kavet
