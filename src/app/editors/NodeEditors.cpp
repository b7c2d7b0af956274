/*
 * Implements the behaviour that all node editors share and the factory that picks one by node
 * kind. Reload and Retranslate run this editor's Load or RetranslateUi and then recurse into the
 * parts added with AddPart. MakeNodeEditor builds the editor for the node's kind and fills it once
 * with texts and data.
 */
#include "app/editors/NodeEditors.h"

#include "app/editors/AnimationEditor.h"
#include "app/editors/DateEditor.h"
#include "app/editors/DialEditor.h"
#include "app/editors/FieldGroups.h"
#include "app/editors/LunarEditor.h"
#include "app/editors/PictureEditor.h"
#include "app/editors/ProgramEditor.h"
#include "app/editors/RichTextEditor.h"
#include "app/editors/ScreenInfoPanel.h"
#include "app/editors/SubtitleEditor.h"
#include "app/editors/TableEditor.h"
#include "app/editors/TimingEditor.h"
#include "config/LanguageDocument.h"
#include "config/LanguageKeys.h"
#include "model/ItemKind.h"
#include "render/Color.h"

#include <QPixmap>

namespace kavet::app {

void NodeEditor::Reload()
{
    // The flag covers only this editor's Load; each part raises its own flag in its Reload.
    loading_ = true;
    Load();
    loading_ = false;
    // Parts load after their owner has loaded.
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

QIcon ColorSwatch(int32_t rgb)
{
    constexpr int kSide = 14; // as the random colour's stripes
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(QColor::fromRgb(ToPixel(static_cast<Rgb>(rgb))));
    return QIcon(pixmap);
}

QString NodeEditor::Text(const char* sub, const char* key) const
{
    return PaneText(session_.Texts(), sub, key);
}

QStringList NodeEditor::List(const char* sub, const char* key, const QStringList& builtIn) const
{
    return PaneList(session_.Texts(), sub, key, builtIn);
}

QString NodeEditor::ListTitle(const char* sub, const char* key) const
{
    return PaneListTitle(session_.Texts(), sub, key);
}

std::unique_ptr<NodeEditor> MakeNodeEditor(EditSession& session, NodeId node, QWidget* parent)
{
    const ProjectTree& tree = session.Tree();
    // A node missing from the tree gets no editor.
    if (!tree.Exists(node)) {
        return nullptr;
    }
    std::unique_ptr<NodeEditor> editor;
    // Each listed kind maps to its editor class; any other kind has no editor.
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
    case kKindPicture:
        editor = std::make_unique<PictureEditor>(session, node, parent);
        break;
    case kKindAnimation:
        editor = std::make_unique<AnimationEditor>(session, node, parent);
        break;
    case kKindDial:
        editor = std::make_unique<DialEditor>(session, node, parent);
        break;
    case kKindDate:
        editor = std::make_unique<DateEditor>(session, node, parent);
        break;
    case kKindTiming:
        editor = std::make_unique<TimingEditor>(session, node, parent);
        break;
    case kKindLunar:
        editor = std::make_unique<LunarEditor>(session, node, parent);
        break;
    default:
        return nullptr;
    }
    // Texts come first because RetranslateUi may fill lists, as EffectGroup does with its effect
    // names, that Load then selects from.
    editor->Retranslate();
    editor->Reload();
    return editor;
}

} // namespace kavet::app
