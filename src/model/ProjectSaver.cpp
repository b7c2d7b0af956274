/*
 * Serializes the project tree to XML text. ProjectWriter fills an XmlDocument either with the
 * whole project (Main holding a LEDDisplay per screen) or with one screen, program or area as the
 * root. It descends screen, Program, Area and Info in tree order. Geometry is divided by the
 * tree's zoom, so the file holds zoom-1 values, the form ProjectLoader reads back. ProjectSaver
 * picks the target path and writes the encoded bytes atomically; ToText and NodeText return the
 * text without copying media.
 */
#include "model/ProjectSaver.h"

#include "model/AppPaths.h"
#include "model/AtomicFile.h"
#include "model/ItemKind.h"
#include "model/ModelEnvironment.h"
#include "model/ProjectTree.h"
#include "model/ProjectValues.h"
#include "model/StyleText.h"
#include "model/Version.h"
#include "model/XmlDocument.h"

#include <QFile>

namespace kavet {

namespace {

// Each document starts from this declaration, set as its content before the root is added; the
// line ends in CR LF.
const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");

QString Num(int64_t value)
{
    return QString::number(value);
}

// Writes the elements of one project into a document.
class ProjectWriter {
public:
    // zoom_ is read once; every size and rect written is divided by it with integer division.
    ProjectWriter(ProjectTree& tree, XmlDocument& doc, bool copyMedia)
        : tree_(tree)
        , doc_(doc)
        , copyMedia_(copyMedia)
        , zoom_(tree.Zoom())
    {
    }

    // The version text and AutoUpdate 1 come before the screens. Each LEDDisplay is entered so
    // that WriteScreen's children land inside it, and left afterwards.
    void Write()
    {
        doc_.SetContent(kDeclaration);
        doc_.AddElement(u"Main");
        doc_.AddChildElement(u"Verison", ProgramVersionText());
        doc_.AddChildElement(u"AutoUpdate", u"1");
        for (NodeId screen : tree_.ScreenNodes()) {
            doc_.AddChildElement(u"LEDDisplay");
            doc_.EnterElement();
            WriteScreen(screen);
            doc_.LeaveElement();
        }
    }

    // The node's element alone as the document's root.
    bool WriteNode(NodeId node)
    {
        // A kind without an element name fails before the document is touched; area kinds take the
        // last branch.
        const int kind = tree_.Kind(node);
        const QStringView name = NodeElementName(kind);
        if (name.isEmpty()) {
            return false;
        }
        doc_.SetContent(kDeclaration);
        doc_.AddElement(name);
        if (kind == kKindScreen) {
            WriteScreen(node);
        } else if (kind == kKindProgram) {
            WriteProgram(node);
        } else {
            WriteArea(*tree_.AreaOf(node));
        }
        return true;
    }

private:
    void Child(QStringView name, const QString& text) { doc_.AddChildElement(name, text); }

    // Adds the element, enters it to add the children in the given order, then leaves, so the next
    // Child goes back to the outer level.
    void Group(QStringView name, std::initializer_list<std::pair<QStringView, QString>> children)
    {
        doc_.AddChildElement(name);
        doc_.EnterElement();
        for (const auto& [child, text] : children) {
            doc_.AddChildElement(child, text);
        }
        doc_.LeaveElement();
    }

    // SplitSetting gets both the stored setting and the fallback and yields the Type and Value
    // pair; the loader joins them back with '*'.
    void Setting(QStringView name, const QString& setting, const QString& fallback)
    {
        const auto parts = ProjectValues::SplitSetting(setting, fallback);
        Group(name, { { u"Type", parts.type }, { u"Value", parts.value } });
    }

    void WriteScreen(NodeId node)
    {
        const CScreenInfo& s = *tree_.ScreenOf(node);
        Child(u"Name", s.Name);
        Child(u"Controller", Num(s.Controller));
        Group(u"CommMode",
            { { u"Mode", Num(s.Mode) }, { u"para1", Num(s.FirstParameter()) },
                { u"para2", Num(static_cast<int32_t>(s.para2)) } });
        // Integer division: a width of 129 at zoom 2 is written as 64.
        Child(u"Width", Num(s.Width / zoom_));
        Child(u"Height", Num(s.Height / zoom_));
        // The int8_t casts write values above 127 as negatives, e.g. 255 as -1.
        Child(u"Colors", Num(static_cast<int8_t>(s.Colors)));
        Child(u"OE", Num(static_cast<int8_t>(s.OE)));
        // ScannFrequency, DataFlow and GPRSDevice are fixed values that ReadScreen does not read.
        // ScanFrequency further down carries the screen's own value.
        Child(u"ScannFrequency", QStringLiteral("8"));
        Child(u"DataPolarity", Num(s.DataPolarity));
        Child(u"DataFlow", QStringLiteral("1"));
        Child(u"RowOrder", Num(static_cast<int8_t>(s.RowOrder)));
        Child(u"ScanMode", Num(s.ScanMode));
        Child(u"Pixels", Num(static_cast<int32_t>(s.Pixels)));
        Setting(u"Timing", s.Timing, QStringLiteral("2014-01-16 10:10"));
        Setting(u"Switch", s.Switch, QStringLiteral("0|00:00|00:00,0|00:00|00:00"));
        Setting(u"Brightness", s.Brightness, QStringLiteral("16"));
        Child(u"ScanFrequency", Num(s.ScanFrequency));
        Group(
            u"GPRSDevice", { { u"GPRS1", QStringLiteral("1,2,3") }, { u"GPRS2", QStringLiteral("4,5,6") } });
        // Programs follow in the order of the screen's children in the tree.
        for (NodeId program : tree_.Children(node)) {
            doc_.AddChildElement(u"Program");
            doc_.EnterElement();
            WriteProgram(program);
            doc_.LeaveElement();
        }
    }

    // In-turn play is written as "-", timed play as the schedule text, and every other type as the
    // play seconds. ReadPlay reads back only the timed and fixed-length forms.
    static QString PlayText(const CProgramInfo& p)
    {
        switch (p.Type) {
        case CProgramInfo::kPlayInTurn:
            return QStringLiteral("-");
        case CProgramInfo::kPlayTimed:
            return ProjectValues::ScheduleText(p);
        default:
            return Num(p.playSeconds);
        }
    }

    void WriteProgram(NodeId node)
    {
        const CProgramInfo& p = *tree_.ProgramOf(node);
        Child(u"Name", p.Name);
        Child(u"Type", Num(p.Type));
        Child(u"Play", PlayText(p));
        // Height is saved, but ReadBorder recomputes it from the border pattern.
        Group(u"HasBorder",
            { { u"Show", Num(p.Show) }, { u"Border", Num(p.Border) }, { u"Height", Num(p.Height) },
                { u"Speed", Num(p.Speed) }, { u"Steps", Num(p.Steps) }, { u"Style", Num(p.Style) } });
        // Type is always 1, so ReadBackground keeps FilePath, ColorNegate and the dither text
        // instead of clearing them.
        Group(u"Background",
            { { u"Type", QStringLiteral("1") }, { u"FilePath", p.FilePath },
                { u"ColorNegate", p.ColorNegate ? QStringLiteral("1") : QStringLiteral("0") },
                { u"Dither", ProjectValues::BackgroundText(p) } });
        for (NodeId area : tree_.Children(node)) {
            doc_.AddChildElement(u"Area");
            doc_.EnterElement();
            WriteArea(*tree_.AreaOf(area));
            doc_.LeaveElement();
        }
    }

    void WriteArea(const CAreaInfo& a)
    {
        Child(u"Name", a.Name);
        Child(u"Type", Num(a.Type));
        const Rect& r = a.rect;
        // Each coordinate is divided by zoom_ on its own, in left, top, right, bottom order, the
        // order ReadArea expects.
        Child(u"Rect",
            QStringLiteral("%1,%2,%3,%4")
                .arg(r.left / zoom_)
                .arg(r.top / zoom_)
                .arg(r.right / zoom_)
                .arg(r.bottom / zoom_));
        Child(u"Border", Num(a.Border));
        Child(u"Color", Num(a.Color));
        Child(u"MoveWay", Num(a.MoveWay));
        // Each item becomes an Info group with its kind and encoded style; StyleOf changes the
        // item while doing so.
        for (const auto& item : a.Items()) {
            Group(u"Info", { { u"Type", Num(item->kind) }, { u"Style", StyleOf(*item) } });
        }
    }

    QString StyleOf(CInfo& item)
    {
        // Without copying, for a kind that uses no media file, or with empty content, the style is
        // encoded from the item as it is.
        if (!copyMedia_ || !UsesMediaFile(item.kind) || item.content.isEmpty()) {
            item.ExchangeStyle(true);
            return StyleText::Encode(item.styleFields);
        }
        // With copying, content is swapped for the copy's name just long enough to encode the
        // style, then restored. The second ExchangeStyle(true) brings styleFields back in line
        // with the original content, so only the written text refers to the copy.
        const QString original = item.content;
        item.content = CopyMedia(original, item.paths);
        item.ExchangeStyle(true);
        const QString style = StyleText::Encode(item.styleFields);
        item.content = original;
        item.ExchangeStyle(true);
        return style;
    }

    // Copies a media file beside itself under a free name; a failed copy is
    // ignored, as the project still refers to the copy's name.
    static QString CopyMedia(const QString& content, const AppPaths& paths)
    {
        // MediaCopyName is applied to its own result until the resolved path names no existing
        // file. The source and copy are resolved through the item's paths, while the returned name
        // stays unresolved, as the style stores it.
        QString copy = ProjectValues::MediaCopyName(content);
        while (QFile::exists(paths.Resolve(copy))) {
            copy = ProjectValues::MediaCopyName(copy);
        }
        CopyFileAtomically(paths.Resolve(content), paths.Resolve(copy));
        return copy;
    }

    ProjectTree& tree_;
    XmlDocument& doc_;
    bool copyMedia_;
    int zoom_;
};

} // namespace

// Screens and programs are checked first; any kind for which IsAreaKind holds maps to Area, and
// the rest to an empty view.
QStringView NodeElementName(int kind)
{
    if (kind == kKindScreen) {
        return u"LEDDisplay";
    }
    if (kind == kKindProgram) {
        return u"Program";
    }
    return IsAreaKind(kind) ? u"Area" : QStringView();
}

QString ProgramVersionText()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(kVersionMajor)
        .arg(kVersionMinor)
        .arg(kVersionPatch)
        .arg(kVersionTweak);
}

ProjectSaver::ProjectSaver(ProjectTree& tree)
    : tree_(tree)
{
}

QString ProjectSaver::ToText()
{
    XmlDocument doc;
    // Media copying is off, so ToText touches no files.
    ProjectWriter(tree_, doc, false).Write();
    return doc.Content();
}

QString ProjectSaver::NodeText(NodeId node)
{
    XmlDocument doc;
    // Empty text for a node whose kind has no element.
    return ProjectWriter(tree_, doc, false).WriteNode(node) ? doc.Content() : QString();
}

bool ProjectSaver::Save(const QString& path, bool copyMedia)
{
    // error_ is cleared before the write, so afterwards it holds only this save's failure as
    // WriteFileAtomically fills it in. Media copies are made while the document is built, before
    // the file write.
    const QString target = path.isEmpty() ? tree_.Environment().Paths().DefaultProjectPath() : path;
    XmlDocument doc;
    ProjectWriter(tree_, doc, copyMedia).Write();
    error_ = {};
    return WriteFileAtomically(target, doc.EncodedBytes(), &error_);
}

} // namespace kavet
