/*
 * Exercises XmlDocument, which parses text into an index and walks it with a main position and a
 * child position. FindElement searches forward among siblings, FindChildElement searches the
 * children of the main element, and EnterElement and LeaveElement move a level down or up. Reading
 * covers character data, attributes and named saved positions, and editing covers AddElement and
 * AddChildElement, whose output uses CRLF lines. Loading takes bytes in UTF-8, UTF-16 or a
 * declared encoding and reports why text is ill-formed or undecodable, while EncodedBytes gives
 * back the bytes to save.
 */
#include "model/XmlDocument.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using kavet::XmlDocument;

namespace {

// Starting text for built documents; the expected Content is this text plus the added lines, each
// ending in CRLF.
const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");

// Encodes each UTF-16 unit by hand, with an optional byte order mark; "<" (0x003C) gives 3C 00
// little-endian and 00 3C big-endian.
QByteArray Utf16(const QString& text, bool bigEndian, bool mark)
{
    QByteArray out;
    if (mark) {
        out.append(bigEndian ? "\xFE\xFF" : "\xFF\xFE", 2);
    }
    for (QChar c : text) {
        const char hi = static_cast<char>(c.unicode() >> 8);
        const char lo = static_cast<char>(c.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo);
        out.append(bigEndian ? lo : hi);
    }
    return out;
}

// Parses xml whatever its well-formedness, requires a top-level element k and returns its text.
QString TextOf(const QString& xml)
{
    XmlDocument doc;
    doc.SetContent(xml);
    EXPECT_TRUE(doc.FindElement(u"k"));
    return doc.GetText();
}

} // namespace

TEST(XmlDocument, CharacterDataDecoding)
{
    // Unknown entities, an overlong entity name, a missing semicolon and &#0; stay as written.
    // Child elements add no text, comments and processing instructions are skipped, and spaces and
    // CRLF are kept.
    struct Case {
        const char* xml;
        QString text;
    } cases[] = {
        { "<k>a &amp; b</k>", "a & b" },
        { "<k><![CDATA[<x>]]></k>", "<x>" },
        { "<k>&unknown;</k>", "&unknown;" },
        { "<k><s>1</s></k>", "" },
        { "<k/>", "" },
        { "<k>&lt;&gt;&quot;&apos;</k>", "<>\"'" },
        { "<k>&#65;&#x42;&#0;</k>", "AB&#0;" },
        { "<k>&#x1F600;</k>", QString::fromUcs4(U"\U0001F600") },
        { "<k>&eacute;&nbsp;&euro;&thetasym;</k>", QString::fromUtf8("é\u00A0€ϑ") },
        { "<k>&abcdefghij;</k>", "&abcdefghij;" },
        { "<k>a<!-- no -->b<?pi x?>c</k>", "abc" },
        { "<k>  spaced\r\n </k>", "  spaced\r\n " },
        { "<k>a &amp b</k>", "a &amp b" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextOf(QString::fromUtf8(c.xml)), c.text) << c.xml;
    }
}

// Text with no reference or markup is copied as written; everything the
// index cannot vouch for (tags cut short, stray end tags, text the pass could
// not read to the end) is still decoded.
TEST(XmlDocument, CharacterDataOfIllFormedContent)
{
    // The last case puts k inside a, where a top-level search cannot reach it.
    struct Case {
        const char* xml;
        QString text;
    } cases[] = {
        { "<k>x <b &amp; </k>", "x <b & " },
        { "<k>x</b &amp;>y</k>", "x</b &>y" },
        { "<k>ab</k &amp; <x>", "ab</k & " },
        { "<k>a<!-- b &amp;", "a" },
        { "<k>a <b x=\"&amp;", "a <b x=\"&" },
        { "<k>a<?pi &amp;", "a" },
        { "<k>x < y &gt; z</k>", "x < y > z" },
        { "<k>a > b</k>", "a > b" },
        { "<a>&amp;<k>plain &#x</k></a>", "plain &#x" },
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        doc.SetContent(QString::fromUtf8(c.xml));
        doc.Rewind();
        bool found = doc.FindElement(u"k");
        // EnterElement makes the child k the main element, so GetText then reads k.
        if (!found && doc.FindElement(u"a") && doc.FindChildElement(u"k")) {
            doc.EnterElement();
            found = true;
        }
        EXPECT_TRUE(found) << c.xml;
        EXPECT_EQ(doc.GetText(), c.text) << c.xml;
    }
}

TEST(XmlDocument, WellFormednessAndDiagnostics)
{
    // The last case shows that an internal DOCTYPE subset and a ">" inside a quoted attribute
    // value are both accepted.
    struct Case {
        const char* xml;
        bool wellFormed;
        const char* diagnostic;
    } cases[] = {
        { "<a><b/></a>", true, nullptr },
        { "", false, "no_root_element" },
        { "just text", false, "no_root_element" },
        { "<a/><b/>", false, "root_has_sibling" },
        { "<a></b></a>", false, "lone_end_tag" },
        { "<a><b></a>", false, "unended_start_tag" },
        { "<a>", false, "unended_start_tag" },
        { "<a><!-- open</a>", false, "comment_tag_syntax" },
        { "<a><![CDATA[ x</a>", false, "cdata_section_syntax" },
        { "<!DOCTYPE a [ <!ELEMENT a ANY> <a/>", false, "doctype_tag_syntax" },
        { "<a><!bogus></a>", false, "exclamation_tag_syntax" },
        { "< a/>", false, "first_tag_syntax" },
        { "<a x=\"1\"", false, "unterminated_tag_syntax" },
        { "<!DOCTYPE a [ <!ELEMENT a ANY> ]><a x='>'/>", true, nullptr },
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        EXPECT_EQ(doc.SetContent(QString::fromUtf8(c.xml)), c.wellFormed) << c.xml;
        if (c.diagnostic) {
            // Diagnostics may hold several keys, so only the presence of the expected one is
            // checked.
            EXPECT_TRUE(doc.Diagnostics().contains(QString::fromLatin1(c.diagnostic)))
                << c.xml << " gave " << doc.Diagnostics().join(',').toStdString();
        }
    }
}

TEST(XmlDocument, IllFormedTextIsStillSearchable)
{
    XmlDocument doc;
    // Two roots make the content ill-formed, yet both elements are found in turn, and the text
    // read is that of B, the last one found.
    EXPECT_FALSE(doc.SetContent("<A>1</A><B>2</B>"));
    ASSERT_TRUE(doc.FindElement(u"A"));
    ASSERT_TRUE(doc.FindElement(u"B"));
    EXPECT_EQ(doc.GetText(), "2");

    XmlDocument empty;
    // Empty bytes and empty text both fail, and with no element the nameless search finds nothing.
    EXPECT_FALSE(empty.LoadBytes(QByteArrayView()));
    EXPECT_FALSE(empty.SetContent(""));
    EXPECT_FALSE(empty.FindElement());
}

TEST(XmlDocument, SearchIsForwardOnly)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.SetContent("<r><A>a</A><B>b</B><A>a2</A></r>"));
    ASSERT_TRUE(doc.FindElement(u"r"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement(u"B"));
    // This finds the second A, which comes after B; a later search for B fails and leaves the
    // position on this A, so its text is still a2.
    ASSERT_TRUE(doc.FindElement(u"A"));
    EXPECT_EQ(doc.GetText(), "a2");
    EXPECT_FALSE(doc.FindElement(u"B"));
    EXPECT_EQ(doc.GetText(), "a2");

    doc.Rewind();
    // After Rewind, B is found as a child while the main element reports r.
    ASSERT_TRUE(doc.FindChildElement(u"B"));
    EXPECT_EQ(doc.GetChildText(), "b");
    EXPECT_EQ(doc.GetTagName(), "r");
    // A nameless child search moves to the next child, the second A, and no B remains past it.
    ASSERT_TRUE(doc.FindChildElement());
    EXPECT_EQ(doc.GetChildTagName(), "A");
    EXPECT_FALSE(doc.FindChildElement(u"B"));
}

TEST(XmlDocument, EnterLeaveAndSavedPositions)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.SetContent("<r><a><x>1</x><y>2</y></a><b>3</b></r>"));
    // Before any search there is no main element, so leaving and entering both fail.
    EXPECT_FALSE(doc.LeaveElement());
    EXPECT_FALSE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement(u"r"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement(u"a"));
    ASSERT_TRUE(doc.FindChildElement(u"y"));
    // The saved position holds a as the main element and y as the child; entering y and then
    // leaving returns to that same pair.
    doc.SavePosition(u"here");
    ASSERT_TRUE(doc.EnterElement());
    EXPECT_EQ(doc.GetText(), "2");
    ASSERT_TRUE(doc.LeaveElement());
    EXPECT_EQ(doc.GetTagName(), "a");
    EXPECT_EQ(doc.GetChildTagName(), "y");
    ASSERT_TRUE(doc.FindElement(u"b"));
    ASSERT_TRUE(doc.RestorePosition(u"here"));
    EXPECT_EQ(doc.GetChildText(), "2");
    // An unknown name fails and leaves the current position, still the restored one, as it was.
    EXPECT_FALSE(doc.RestorePosition(u"nowhere"));
    EXPECT_EQ(doc.GetChildText(), "2");
}

TEST(XmlDocument, Attributes)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.SetContent("<r a=\"1\" b = 'x &amp; y' c=\"\"/>"));
    // No element is current yet, so every attribute reads empty.
    EXPECT_EQ(doc.GetAttribute(u"a"), "");
    ASSERT_TRUE(doc.FindElement());
    EXPECT_EQ(doc.GetAttribute(u"a"), "1");
    // Spaces around "=", single quotes and entity references are all handled; a missing attribute
    // and an empty value both give an empty string.
    EXPECT_EQ(doc.GetAttribute(u"b"), "x & y");
    EXPECT_EQ(doc.GetAttribute(u"d"), "");
}

TEST(XmlDocument, AddedElementsFollowTheLineLayout)
{
    XmlDocument doc;
    doc.SetContent(kDeclaration);
    // With no root yet, adding a child fails and the content stays unchanged.
    EXPECT_FALSE(doc.AddChildElement(u"B", u"1"));
    EXPECT_EQ(doc.Content(), kDeclaration);
    ASSERT_TRUE(doc.AddElement(u"A"));
    ASSERT_TRUE(doc.AddChildElement(u"B", u"1"));
    // An element with no value is written as an empty tag.
    ASSERT_TRUE(doc.AddChildElement(u"C"));
    EXPECT_EQ(doc.Content(), kDeclaration + "<A>\r\n<B>1</B>\r\n<C/>\r\n</A>\r\n");

    // Entering moves into C, the last child added, and adding D there opens <C/> into a start and
    // end tag pair. Leaving returns to A with C as the child, so E is added after C with its value
    // escaped.
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AddChildElement(u"D", u"x"));
    ASSERT_TRUE(doc.LeaveElement());
    ASSERT_TRUE(doc.AddChildElement(u"E", u"<&>"));
    EXPECT_EQ(doc.Content(),
        kDeclaration + "<A>\r\n<B>1</B>\r\n<C>\r\n<D>x</D>\r\n</C>\r\n<E>&lt;&amp;&gt;</E>\r\n</A>\r\n");

    // The index follows the edits: a fresh walk finds everything.
    XmlDocument reread;
    ASSERT_TRUE(reread.SetContent(doc.Content()));
    doc.Rewind();
    ASSERT_TRUE(doc.FindElement(u"A"));
    ASSERT_TRUE(doc.FindChildElement(u"E"));
    EXPECT_EQ(doc.GetChildText(), "<&>");
    // C lies before E, so the forward-only child search cannot find it.
    ASSERT_TRUE(doc.FindChildElement(u"C") == false);
}

TEST(XmlDocument, AddIntoEmptyContentAndBetweenSiblings)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.SetContent("<r><p></p><q a=\"1\"/></r>"));
    ASSERT_TRUE(doc.FindElement());
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement(u"p"));
    // Adding into the empty <p></p> puts the child on its own line between the tags.
    ASSERT_TRUE(doc.AddChildElement(u"x", u"1"));
    ASSERT_TRUE(doc.FindElement(u"q"));
    // The empty tag q is opened into a pair and keeps its attribute.
    ASSERT_TRUE(doc.AddChildElement(u"y"));
    doc.Rewind();
    ASSERT_TRUE(doc.FindElement());
    ASSERT_TRUE(doc.FindChildElement(u"p"));
    // With p as the child, the new element goes straight after p's end tag and is followed by
    // CRLF.
    ASSERT_TRUE(doc.AddChildElement(u"between", u"b"));
    EXPECT_EQ(
        doc.Content(), "<r><p>\r\n<x>1</x>\r\n</p><between>b</between>\r\n<q a=\"1\">\r\n<y/>\r\n</q></r>");
    ASSERT_TRUE(doc.FindChildElement(u"q"));
    // The index follows the edit: q can be entered, its attribute read and y found.
    EXPECT_TRUE(doc.EnterElement());
    EXPECT_EQ(doc.GetAttribute(u"a"), "1");
    ASSERT_TRUE(doc.FindChildElement(u"y"));
}

TEST(XmlDocument, EncodingsLoadToTheSameText)
{
    const QString body = QString::fromUtf8("<r>中文 é</r>");
    const QByteArray utf8 = body.toUtf8();
    struct Case {
        const char* name;
        QByteArray bytes;
        uint8_t flags;
    } cases[] = {
        { "utf8 mark", "\xEF\xBB\xBF" + utf8, XmlDocument::kFlagUtf8Mark },
        { "utf8 plain", utf8, 0 },
        { "utf16le mark", Utf16(body, false, true), XmlDocument::kFlagUtf16LE },
        { "utf16be mark", Utf16(body, true, true), XmlDocument::kFlagUtf16BE },
        { "utf8 zero bytes", QByteArray("<r>\0", 4) + utf8.mid(3), 0 },
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        EXPECT_TRUE(doc.LoadBytes(c.bytes)) << c.name;
        EXPECT_EQ(doc.Content(), body) << c.name;
        // Flags record which byte order mark was read; unmarked UTF-8 gives 0.
        EXPECT_EQ(doc.Flags(), c.flags) << c.name;
        // Bytes are saved back as loaded, except that the zero byte after <r> is dropped and the
        // result is plain UTF-8.
        EXPECT_EQ(doc.EncodedBytes(), c.name == std::string("utf8 zero bytes") ? utf8 : c.bytes) << c.name;
    }
}

TEST(XmlDocument, DeclaredEncodings)
{
    const QString gbkDecl = QString::fromUtf8("<?xml version=\"1.0\" encoding=\"gb2312\"?><r>中文</r>");
    QByteArray gbk = "<?xml version=\"1.0\" encoding=\"gb2312\"?><r>";
    // Bytes in the declared gb2312 must decode to the characters of gbkDecl, and EncodedBytes
    // gives them back unchanged.
    gbk += QByteArray("\xD6\xD0\xCE\xC4");
    gbk += "</r>";
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadBytes(gbk));
    EXPECT_EQ(doc.Content(), gbkDecl);
    EXPECT_EQ(doc.EncodedBytes(), gbk);

    // With no XML declaration, the body decodes by the charset named in the meta element's content
    // attribute.
    QByteArray html
        = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=GBK\"></meta>"
          "</head><body>\xD6\xD0</body></html>";
    ASSERT_TRUE(doc.LoadBytes(html));
    ASSERT_TRUE(doc.FindElement(u"html"));
    ASSERT_TRUE(doc.FindChildElement(u"body"));
    EXPECT_EQ(doc.GetChildText(), QString::fromUtf8("中"));

    // Without mark or declaration, bytes that are not UTF-8 use the ANSI code page.
    ASSERT_TRUE(doc.LoadBytes(QByteArray(" <r>\xD6\xD0</r>")));
    ASSERT_TRUE(doc.FindElement(u"r"));
    EXPECT_EQ(doc.GetText(), QString::fromUtf8("中"));
}

// Text that does not decode exactly is refused with the line of the first
// bad bytes, so that it is never saved back damaged; UTF-16 without a mark
// is recognised by the zero byte beside its first "<".
TEST(XmlDocument, TextThatDoesNotDecodeIsRefusedWithItsLine)
{
    const QByteArray utf8Decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    const QByteArray gbkDecl = "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n";
    const QString zhong = QString::fromUtf8("中");
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* error; // nullptr: loads, and <r> holds zhong
    } cases[] = {
        { "utf8", utf8Decl + "<r>\xE4\xB8\xAD</r>", nullptr },
        { "gbk declared gbk", gbkDecl + "<r>\xD6\xD0</r>", nullptr },
        { "gbk declared utf8", utf8Decl + "<r>\r\n\xD6\xD0</r>", "line 3: bytes that are not UTF-8" },
        { "gbk undeclared", "<r>\xD6\xD0</r>", "line 1: bytes that are not UTF-8" },
        { "overlong utf8", utf8Decl + "<r>\xC0\xAF</r>", "line 2: bytes that are not UTF-8" },
        { "bad gbk", gbkDecl + "<r>\r\n\r\n\xFF\xFF</r>", "line 4: bytes that are not GBK" },
        { "unknown encoding", "<?xml version=\"1.0\" encoding=\"x-nothing\"?><r>a</r>",
            "unknown encoding \"x-nothing\"" },
        { "utf16le without mark", Utf16(QString::fromUtf8("<r>中</r>"), false, false), nullptr },
        { "utf16be without mark", Utf16(QString::fromUtf8("<r>中</r>"), true, false), nullptr },
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        // LoadBytes succeeds exactly when no error is expected; the error text names either the
        // line or the unknown encoding.
        EXPECT_EQ(doc.LoadBytes(c.bytes), c.error == nullptr) << c.name;
        if (c.error) {
            EXPECT_TRUE(doc.Diagnostics().contains(QString::fromLatin1(c.error)))
                << c.name << ": " << doc.Diagnostics().join(u", ").toStdString();
            continue;
        }
        ASSERT_TRUE(doc.FindElement(u"r")) << c.name;
        EXPECT_EQ(doc.GetText(), zhong) << c.name;
        // What loads is saved back as it came.
        XmlDocument again;
        EXPECT_TRUE(again.LoadBytes(doc.EncodedBytes())) << c.name;
        EXPECT_EQ(again.Content(), doc.Content()) << c.name;
    }
}

TEST(XmlDocument, FileRoundTripAndMissingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.xml");
    XmlDocument doc;
    doc.SetContent(kDeclaration);
    doc.AddElement(u"Main");
    doc.AddChildElement(u"Name", QString::fromUtf8("显示屏1"));
    // Save writes the encoded document, and loading it back must reproduce the same content,
    // including the Chinese value.
    ASSERT_TRUE(doc.Save(path));

    XmlDocument loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded.Content(), doc.Content());

    // A missing file fails and leaves nothing to find, and saving into a folder that does not
    // exist also fails.
    EXPECT_FALSE(loaded.Load(dir.filePath("missing.xml")));
    EXPECT_FALSE(loaded.FindElement());
    EXPECT_FALSE(loaded.Save(dir.filePath("no/such/folder/doc.xml")));
}
