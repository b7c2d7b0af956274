#include "app/editors/NodeEditors.h"

#include "app/editors/ProgramEditor.h"
#include "app/editors/ScreenInfoPanel.h"
#include "app/editors/SubtitleEditor.h"
#include "app/editors/TableEditor.h"
#include "config/LanguageDocument.h"
#include "config/LanguageKeys.h"
#include "model/ItemKind.h"

namespace kavet::app {

void NodeEditor::Reload()
{
    loading_ = true;
    Load();
    loading_ = false;
}

QString NodeEditor::Text(const char* sub, const char* key) const
{
    return PaneText(session_, sub, key);
}

QString PaneText(const EditSession& session, const char* sub, const char* key)
{
    return session.Texts()
        .SectionText({ LanguageSections::kMyBottomView, QString::fromLatin1(sub) }, QString::fromLatin1(key))
        .value_or(QString::fromLatin1(key));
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
    case kKindTable:
        editor = std::make_unique<TableEditor>(session, node, parent);
        break;
    default:
        return nullptr;
    }
    editor->RetranslateUi();
    editor->Reload();
    return editor;
}

} // namespace kavet::app
