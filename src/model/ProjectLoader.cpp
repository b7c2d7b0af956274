/*
 * Parses project XML into the tree. ProjectLoader picks the source (a file, bytes or node text),
 * turns a document that does not load into a not-well-formed message carrying the parser's
 * finding, and hands a loaded document to ProjectReader. The reader walks Main, then LEDDisplay,
 * Program, Area and Info elements depth first. It builds each screen, program or area object from
 * its child elements and appends it to the tree before reading what lies under it, so children can
 * find their parent node. The first step that returns false stops the walk; its Message goes into
 * the loader's error_, and success clears error_.
 */
#include "model/ProjectLoader.h"

#include "model/AppPaths.h"
#include "model/AreaGeometry.h"
#include "model/ItemKind.h"
#include "model/MessageKeys.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"
#include "model/ProjectSaver.h"
#include "model/ProjectTree.h"
#include "model/ProjectValues.h"
#include "model/StyleText.h"
#include "model/XmlDocument.h"

#include <QFileInfo>

namespace kavet {

namespace {

using ProjectValues::ParseInt;

// Reads one project document into the tree, one parse method per element.
// Each child is looked for after the one found before it.
class ProjectReader {
public:
    // `source` names the document in messages. Geometry is multiplied by
    // `zoom`.
    ProjectReader(ProjectTree& tree, XmlDocument& doc, const QString& source, int zoom = 1)
        : tree_(tree)
        , doc_(doc)
        , env_(tree.Environment())
        , source_(source)
        , zoom_(zoom)
    {
    }

    // Whole-file reading: Main must be found and entered, and each LEDDisplay under it becomes a
    // screen appended at the end. A file with Main but no LEDDisplay succeeds with nothing added.
    bool Read()
    {
        if (!doc_.FindElement(u"Main") || !doc_.EnterElement()) {
            return Fail(keys::kNotAProjectFile, { QStringLiteral("Main") });
        }
        return ReadEach(u"LEDDisplay", [this] { return ReadScreen(); });
    }

    // Reads the document's root element, a screen, program or area that
    // belongs under `parent`, into the tree at place `at` among its
    // siblings. On failure nothing of it stays.
    bool ReadNode(NodeId parent, int at)
    {
        // Kind(0) would give -1, so the root is handled apart. The expected element follows from
        // the parent: root gives LEDDisplay, a screen gives Program, and a program gives the name
        // of kKindSubtitle, which NodeElementName maps to Area when it is an area kind. Any other
        // parent, an area or an unknown id included, gets -2 and so an empty name.
        const int parentKind = parent == 0 ? -1 : tree_.Kind(parent);
        const QStringView element = NodeElementName(parent == 0 ? kKindScreen
                : parentKind == kKindScreen                     ? kKindProgram
                : parentKind == kKindProgram                    ? kKindSubtitle
                                                                : -2);
        // An empty name or a parent that no longer exists is reported as not a project file about
        // Main, before anything is read.
        if (element.isEmpty() || (parent != 0 && !tree_.Exists(parent))) {
            return Fail(keys::kNotAProjectFile, { QStringLiteral("Main") });
        }
        if (!doc_.FindElement(element) || !doc_.EnterElement()) {
            return Fail(keys::kNotAProjectFile, { element.toString() });
        }
        // The `at` place applies only to this top node; everything nested under it is appended at
        // the end of its siblings.
        const bool read = parent == 0   ? ReadScreen(at)
            : parentKind == kKindScreen ? ReadProgram(parent, at)
                                        : ReadArea(parent, at);
        // Every node made by the read lies beneath the first one, so deleting top_ alone takes
        // away the partial subtree. When the failure came before anything was made, top_ is 0 and
        // nothing is deleted.
        if (!read && top_ != 0) {
            tree_.DeleteNode(top_, false);
            top_ = 0;
        }
        return read;
    }

    // The first node the reader made (that of ReadNode); 0 for none.
    NodeId Top() const { return top_; }

    // Meaningful only after a read has returned false.
    const Message& Failure() const { return failure_; }

private:
    // Fails with message `key` about the document; `args` follow its name.
    bool Fail(const char* key, const QStringList& args)
    {
        // The source name always comes first, so Missing("Area", "Name") gives the arguments
        // source, "Area", "Name".
        failure_ = MessageOf(key, QStringList { source_ } + args);
        return false;
    }
    bool Missing(const char* element, const char* child)
    {
        return Fail(
            keys::kProjectElementMissing, { QString::fromLatin1(element), QString::fromLatin1(child) });
    }

    // Enters each following element `name` in turn and reads it; stops at
    // the first failure.
    template<typename Read> bool ReadEach(QStringView name, Read read)
    {
        // Each element is left after `read` even when it fails, so the cursor is back at the outer
        // level before the next search or the return. EnterElement's result is not checked here.
        while (doc_.FindElement(name)) {
            doc_.EnterElement();
            const bool ok = read();
            doc_.LeaveElement();
            if (!ok) {
                return false;
            }
        }
        return true;
    }

    // The integer text of the next element `name`, if there is one.
    template<typename T> void ReadNumber(QStringView name, T& field)
    {
        // An absent element leaves `field` as it was, so constructor defaults survive. The cast
        // keeps only what fits T: if ParseInt yields 300 for a uint8_t field, 44 is stored.
        if (doc_.FindElement(name)) {
            field = static_cast<T>(ParseInt(doc_.GetText()));
        }
    }

    // Same, but looks among the children of the element last found, without entering it.
    template<typename T> void ReadChildNumber(QStringView name, T& field)
    {
        if (doc_.FindChildElement(name)) {
            field = static_cast<T>(ParseInt(doc_.GetChildText()));
        }
    }

    // The stored setting is Type and Value joined by '*': Type "1" and Value "16" give "1*16". A
    // missing child leaves its side empty, as in "*16", and an absent element keeps the previous
    // setting.
    void ReadSetting(QStringView name, QString& setting)
    {
        if (!doc_.FindElement(name)) {
            return;
        }
        QString type, value;
        if (doc_.FindChildElement(u"Type")) {
            type = doc_.GetChildText();
        }
        if (doc_.FindChildElement(u"Value")) {
            value = doc_.GetChildText();
        }
        setting = type + u'*' + value;
    }

    // Notes the first node made.
    NodeId Made(NodeId node)
    {
        // Only the first call records, so the top node of a ReadNode call is the one kept.
        if (top_ == 0) {
            top_ = node;
        }
        return node;
    }

    bool ReadScreen(int at = -1)
    {
        // The screen is filled from its children in file order and appended to the tree; only then
        // are its programs read, since ReadProgram looks the screen up by node.
        auto screen = std::make_unique<CScreenInfo>(env_);
        CScreenInfo& s = *screen;
        if (doc_.FindElement(u"Name")) {
            s.Name = doc_.GetText();
        }
        ReadNumber(u"Controller", s.Controller);
        if (doc_.FindElement(u"CommMode")) {
            // para1 goes into a copy seeded with the current value and is stored through
            // SetFirstParameter, the counterpart of the FirstParameter() the writer saves. An
            // absent para1 element hands the seed back unchanged.
            uint8_t para1 = s.para1;
            ReadChildNumber(u"Mode", s.Mode);
            ReadChildNumber(u"para1", para1);
            ReadChildNumber(u"para2", s.para2);
            s.SetFirstParameter(para1);
        }
        ReadNumber(u"Width", s.Width);
        ReadNumber(u"Height", s.Height);
        ReadNumber(u"Colors", s.Colors);
        ReadNumber(u"OE", s.OE);
        ReadNumber(u"DataPolarity", s.DataPolarity);
        ReadNumber(u"RowOrder", s.RowOrder);
        ReadNumber(u"ScanMode", s.ScanMode);
        // Runs after ScanMode and before Pixels, on the values read so far.
        s.RefreshScanTableLength(env_);
        ReadNumber(u"Pixels", s.Pixels);
        ReadSetting(u"Timing", s.Timing);
        ReadSetting(u"Switch", s.Switch);
        ReadSetting(u"Brightness", s.Brightness);
        ReadNumber(u"ScanFrequency", s.ScanFrequency);
        // The file holds zoom-1 sizes: Width 64 with zoom_ 2 becomes 128. The cast to uint16_t
        // wraps a product above 65535.
        s.Width = static_cast<uint16_t>(s.Width * zoom_);
        s.Height = static_cast<uint16_t>(s.Height * zoom_);
        // AppendScreen also selects the new screen.
        const NodeId node = Made(tree_.AppendScreen(std::move(screen), at));
        return ReadEach(u"Program", [&] { return ReadProgram(node); });
    }

    void ReadPlay(CProgramInfo& p)
    {
        if (!doc_.FindElement(u"Play")) {
            return;
        }
        const QString play = doc_.GetText();
        // Type must already be read. A timed program parses Play as a schedule and a fixed-length
        // one as seconds; any other type, such as the "-" written for in-turn play, ignores the
        // text.
        if (p.Type == CProgramInfo::kPlayTimed) {
            ProjectValues::ReadSchedule(play, p);
        } else if (p.Type == CProgramInfo::kPlayFixedLength) {
            p.playSeconds = static_cast<uint16_t>(ParseInt(play));
        }
    }

    void ReadBorder(CProgramInfo& p, const CScreenInfo& screen)
    {
        // Without HasBorder only Steps and Speed are set, to 3; the other border fields keep their
        // constructed values.
        if (!doc_.FindElement(u"HasBorder")) {
            p.Steps = 3;
            p.Speed = 3;
            return;
        }
        ReadChildNumber(u"Show", p.Show);
        ReadChildNumber(u"Border", p.Border);
        ReadChildNumber(u"Speed", p.Speed);
        ReadChildNumber(u"Steps", p.Steps);
        ReadChildNumber(u"Style", p.Style);
        // Height is not read from the file even though the writer saves it. It and the pattern
        // length come from the border pattern for this screen and Border number.
        const BorderMetrics metrics = env_.BorderPattern(screen, p.Border);
        p.Height = static_cast<uint8_t>(metrics.height);
        p.patternLength = static_cast<uint8_t>(metrics.patternLength);
    }

    void ReadBackground(CProgramInfo& p)
    {
        if (!doc_.FindElement(u"Background")) {
            return;
        }
        // Only a Type of exactly "1" keeps a background. Any other Type, or none, clears the file
        // path, the negate flag and the background kind.
        if (!doc_.FindChildElement(u"Type") || doc_.GetChildText() != u"1") {
            p.FilePath.clear();
            p.ColorNegate = 0;
            p.backgroundKind = 0;
            return;
        }
        if (doc_.FindChildElement(u"FilePath")) {
            p.FilePath = doc_.GetChildText();
        }
        if (doc_.FindChildElement(u"ColorNegate")) {
            p.ColorNegate = doc_.GetChildText() == u"1" ? 1 : 0;
        }
        if (doc_.FindChildElement(u"Dither")) {
            ProjectValues::ReadBackground(doc_.GetChildText(), p);
        }
    }

    // Name is required and must come first. Type is read before Play, and Border before the border
    // pattern is looked up. AppendProgram selects the new program and makes it current before its
    // areas are read.
    bool ReadProgram(NodeId screenNode, int at = -1)
    {
        if (!doc_.FindElement(u"Name")) {
            return Missing("Program", "Name");
        }
        auto program = std::make_unique<CProgramInfo>();
        CProgramInfo& p = *program;
        p.Name = doc_.GetText();
        ReadNumber(u"Type", p.Type);
        ReadPlay(p);
        ReadBorder(p, *tree_.ScreenOf(screenNode));
        ReadBackground(p);
        const NodeId node = Made(tree_.AppendProgram(screenNode, std::move(program), at));
        return ReadEach(u"Area", [&] { return ReadArea(node); });
    }

    // The kind is checked before anything is created, so an unknown kind fails with nothing added
    // for this area. The message quotes the name and gives the number.
    bool ReadArea(NodeId programNode, int at = -1)
    {
        if (!doc_.FindElement(u"Name")) {
            return Missing("Area", "Name");
        }
        const QString name = doc_.GetText();
        uint8_t kind = 0;
        ReadNumber(u"Type", kind);
        if (!IsAreaKind(kind)) {
            return Fail(keys::kProjectAreaKindUnknown, { u'"' + name + u'"', QString::number(kind) });
        }
        auto area = tree_.NewArea(programNode, kind);
        area->Name = name;
        // Takes up to four comma-separated values: left, top, right, bottom. Missing ones stay 0
        // and extra ones are ignored, so "0,0,63" leaves bottom at 0. Each value goes through
        // Rescale with zoom_ and 1 to turn the stored zoom-1 number into tree units.
        if (doc_.FindElement(u"Rect")) {
            const QStringList parts = doc_.GetText().split(u',');
            int values[4] = { 0, 0, 0, 0 };
            for (int i = 0; i < 4 && i < parts.size(); ++i) {
                values[i] = Rescale(ParseInt(parts[i]), zoom_, 1);
            }
            area->rect = Rect { values[0], values[1], values[2], values[3] };
        }
        ReadNumber(u"Border", area->Border);
        ReadNumber(u"Color", area->Color);
        ReadNumber(u"MoveWay", area->MoveWay);
        // The pointer is taken before the move. The object stays in place, owned by the tree, so
        // items can still be added through it.
        CAreaInfo* areaPtr = area.get();
        const NodeId node = Made(tree_.AppendArea(programNode, std::move(area), at));
        // A failing item leaves the area, and any items read before it, in the tree.
        while (doc_.FindElement(u"Info")) {
            if (!ReadItem(*areaPtr)) {
                return false;
            }
        }
        // The area is selected only once all its items are read; selecting marks it and moves it
        // to the end of the canvas.
        tree_.Select(node);
        return true;
    }

    bool ReadItem(CAreaInfo& area)
    {
        // Info is not entered: Type and Style are read as its children. A missing Type is the only
        // failure; every other problem skips or keeps the item.
        if (!doc_.FindChildElement(u"Type")) {
            return Missing("Info", "Type");
        }
        CInfo* item = area.CreateItem(ParseInt(doc_.GetChildText()));
        if (!item) {
            return true; // an unknown kind or a full area: the item is skipped
        }
        if (doc_.FindChildElement(u"Style")) {
            item->styleFields = StyleText::Decode(doc_.GetChildText());
        }
        // Called with false after decoding, while the writer calls it with true before encoding.
        item->ExchangeStyle(false);
        // An item that rejects what was loaded is removed again, and loading goes on.
        if (!item->AfterLoad()) {
            area.RemoveItem(item);
            return true;
        }
        // A media file that cannot be read only raises a warning; the item stays and is drawn.
        if (!item->unreadableMedia.isEmpty()) {
            tree_.Messages().Show(Message { QString::fromLatin1(keys::kMediaFileUnreadable),
                u'"' + item->unreadableMedia + u'"', QStringLiteral("Prompt"), MessageStyle::Warning });
        }
        item->Draw();
        return true;
    }

    ProjectTree& tree_;
    XmlDocument& doc_;
    const ModelEnvironment& env_;
    QString source_;
    int zoom_;
    // The first node made, or 0; ReadNode deletes it on failure.
    NodeId top_ = 0;
    Message failure_;
};

} // namespace

ProjectLoader::ProjectLoader(ProjectTree& tree)
    : tree_(tree)
{
}

bool ProjectLoader::Load(const QString& path)
{
    // An empty path resolves to the default project path, which also names the file in messages. A
    // path that is not a regular file fails before any parsing, with the path as argument.
    const QString source = path.isEmpty() ? tree_.Environment().Paths().DefaultProjectPath() : path;
    if (!QFileInfo(source).isFile()) {
        return Fail(MessageOf(keys::kNoProjectFile, { source }));
    }
    XmlDocument doc;
    // The load result is passed on unchecked, so Load and LoadBytes report a parse failure the
    // same way in Read.
    const bool loaded = doc.Load(source);
    return Read(doc, loaded, source);
}

bool ProjectLoader::LoadBytes(const QByteArray& bytes, const QString& name)
{
    XmlDocument doc;
    const bool loaded = doc.LoadBytes(bytes);
    return Read(doc, loaded, name);
}

NodeId ProjectLoader::LoadNode(const QString& text, NodeId parent, int at)
{
    XmlDocument doc;
    // Text that does not parse fails with an empty source name, since node text has no file. The
    // parser's finding, or an empty fixed message when there is none, is added as detail.
    if (!doc.SetContent(text)) {
        Message failure = MessageOf(keys::kProjectNotWellFormed, { QString() });
        failure.details.push_back(doc.Finding().value_or(FixedMessage(QString())));
        Fail(failure);
        return 0;
    }
    // Unlike Read, this multiplies geometry by the tree's current zoom, matching NodeText, which
    // divides by it.
    ProjectReader reader(tree_, doc, QString(), tree_.Zoom());
    if (!reader.ReadNode(parent, at)) {
        Fail(reader.Failure());
        return 0;
    }
    // Success clears any earlier error.
    error_ = {};
    return reader.Top();
}

bool ProjectLoader::Read(XmlDocument& doc, bool loaded, const QString& source)
{
    // Same not-well-formed message as in LoadNode, but naming the source.
    if (!loaded) {
        Message failure = MessageOf(keys::kProjectNotWellFormed, { source });
        failure.details.push_back(doc.Finding().value_or(FixedMessage(QString())));
        return Fail(failure);
    }
    // Zoom stays 1 here, so sizes go in exactly as stored.
    ProjectReader reader(tree_, doc, source);
    if (!reader.Read()) {
        return Fail(reader.Failure());
    }
    error_ = {};
    return true;
}

bool ProjectLoader::Fail(const Message& failure)
{
    error_ = failure;
    return false;
}

} // namespace kavet
