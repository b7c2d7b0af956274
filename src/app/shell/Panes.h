#pragma once

#include "app/editors/NodeEditors.h"
#include "model/ProjectTree.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QWidget>

namespace kavet {
class LanguageDocument;
}

namespace kavet::app {

// The read-only information the property pane shows for a node until its
// kind's editor comes in: the screen's size, colours, card and link, or
// the program's play mode and areas. Lines of "label: value".
QStringList NodeInformation(const ProjectTree& tree, NodeId node, const LanguageDocument& texts);

// The position of an area in LED pixels: "Position: x, y  Width: w
// Height: h" in the configured language; empty for other nodes.
QString AreaPlacementText(const ProjectTree& tree, NodeId node, const LanguageDocument& texts);

// The bottom pane: the position of a selected area above the editor of the
// selected node's kind, or its information for kinds without an editor.
class PropertyPane : public QWidget {
public:
    PropertyPane(EditSession& session, QWidget* parent = nullptr);
    // Shows the node's editor (made anew) or information.
    void ShowNode(NodeId node);
    // Shows the node after a step of the history: the editor already showing
    // a node of its id and kind reloads its fields instead of being made
    // anew, so the field being typed in keeps its focus and cursor.
    void Follow(NodeId node);
    // Sets the texts in the configured language again.
    void Refresh();
    // The data of `node` changed: the editor showing it (or its program)
    // shows the new data.
    void NodeChanged(NodeId node);
    NodeId Node() const { return node_; }
    NodeEditor* Editor() const { return editor_; }
    QString toPlainText() const { return info_->toPlainText(); }
    QString PlacementText() const { return placement_->text(); }

private:
    void ShowPlacement();

    EditSession& session_;
    QLabel* placement_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QTextBrowser* info_ = nullptr;
    // Replaced editors go with the next turn of the event loop: a change
    // made in one of them may replace it while its handler still runs.
    NodeEditor* editor_ = nullptr;
    NodeId node_ = 0;
    int kind_ = -1; // of node_ when it was shown
};

} // namespace kavet::app
