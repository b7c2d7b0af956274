#include "app/editors/NodeEditors.h"

#include "app/editors/ProgramEditor.h"
#include "app/editors/RichTextEditor.h"
#include "app/editors/ScreenInfoPanel.h"
#include "app/editors/SubtitleEditor.h"
#include "app/editors/TableEditor.h"
#include "config/LanguageDocument.h"
#include "config/LanguageKeys.h"
#include "model/ItemKind.h"
#include "render/Color.h"

#include <QPixmap>

namespace kavet::app {

void NodeEditor::Reload()
{
    loading_ = true;
    Load();
    loading_ = false;
    for (NodeEditor* part : parts_) {
        part->Reload();
    }
}

void NodeEditor::Retranslate()
{
    RetranslateUi();
    for (NodeEditor* part : parts_) {
        part->Retranslate();
    }
}

QString EditorText(const EditSession& session, const char* sub, const char* key)
{
    return session.Texts()
        .SectionText({ LanguageSections::kMyBottomView, QString::fromLatin1(sub) }, QString::fromLatin1(key))
        .value_or(QString::fromLatin1(key));
}

QIcon ColorSwatch(int32_t rgb)
{
    constexpr int kSide = 14;
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(QColor::fromRgb(ToPixel(static_cast<Rgb>(rgb))));
    return QIcon(pixmap);
}

QString NodeEditor::Text(const char* sub, const char* key) const
{
    return EditorText(session_, sub, key);
}

QStringList NodeEditor::List(const char* sub, const char* key, const QStringList& builtIn) const
{
    const auto list = session_.Texts().SectionList(
        { LanguageSections::kMyBottomView, QString::fromLatin1(sub) }, QString::fromLatin1(key));
    return list && list->items.size() == builtIn.size() ? list->items : builtIn;
}

QString NodeEditor::ListTitle(const char* sub, const char* key) const
{
    const auto list = session_.Texts().SectionList(
        { LanguageSections::kMyBottomView, QString::fromLatin1(sub) }, QString::fromLatin1(key));
    return list ? list->title : QString();
}

std::unique_ptr<NodeEditor> MakeNodeEditor(EditSession& session, NodeId node, QWidget* parent)
{
    const ProjectTree& tree = session.Tree();
    if (!tree.Exists(node)) {
        return nullptr;
    }
    std::unique_ptr<NodeEditor> editor;
    switch (tree.Kind(node)) {
    case kKindScreen:
        editor = std::make_unique<ScreenInfoPanel>(session, node, parent);
        break;
    case kKindProgram:
        editor = std::make_unique<ProgramEditor>(session, node, parent);
        break;
    case kKindSubtitle:
        editor = std::make_unique<SubtitleEditor>(session, node, parent);
        break;
    case kKindRichText:
        editor = std::make_unique<RichTextEditor>(session, node, parent);
        break;
    case kKindTable:
        editor = std::make_unique<TableEditor>(session, node, parent);
        break;
    default:
        return nullptr;
    }
    editor->Retranslate();
    editor->Reload();
    return editor;
}

} // namespace kavet::app
