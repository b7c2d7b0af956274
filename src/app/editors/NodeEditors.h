#pragma once

#include "app/editors/EditSession.h"

#include <QIcon>
#include <QWidget>
#include <memory>
#include <vector>

namespace kavet::app {

// A small square of a text colour (RGB, red in the low byte).
QIcon ColorSwatch(int32_t rgb);

// The editor of one node in the property pane: shows the node's data,
// turns each user action into one recorded change, and reloads when the
// data changes under it (undo, redo, a drawing).
class NodeEditor : public QWidget {
public:
    NodeEditor(EditSession& session, NodeId node, QWidget* parent = nullptr)
        : QWidget(parent)
        , session_(session)
        , node_(node)
    {
    }
    NodeId Node() const { return node_; }
    // Shows the node's current data.
    void Reload();
    // Sets every text in the configured language.
    virtual void RetranslateUi() = 0;
    // Sets every text of this editor and of its parts.
    void Retranslate();

protected:
    virtual void Load() = 0;
    // Loading sets controls; their change signals then change nothing.
    bool Loading() const { return loading_; }
    // The text of `key` in section "MyBottomView" / `sub`; the key itself
    // when the language file lacks it.
    QString Text(const char* sub, const char* key) const;
    // The items of list `key` in "MyBottomView" / `sub`, else `builtIn`.
    QStringList List(const char* sub, const char* key, const QStringList& builtIn) const;
    // The title of that list; empty when the language file lacks it.
    QString ListTitle(const char* sub, const char* key) const;
    // Adds a field group that several editors share (an area's frame): it
    // loads and translates with this editor. Returns `part`.
    template<typename Part> Part* AddPart(Part* part)
    {
        parts_.push_back(part);
        return part;
    }

    EditSession& session_;
    NodeId node_;

private:
    bool loading_ = false;
    std::vector<NodeEditor*> parts_;
};

// The editor of the node's kind: the screen information, the program
// editor or the editor of an area's items; nullptr for kinds without one.
std::unique_ptr<NodeEditor> MakeNodeEditor(EditSession& session, NodeId node, QWidget* parent = nullptr);

} // namespace kavet::app
