#pragma once

#include "app/editors/NodeEditors.h"
#include "model/ProjectTree.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QWidget>
#include <vector>

namespace kavet {
class LanguageDocument;
}

namespace kavet::app {

// The editing canvas until the item drawing comes in: the current screen
// as a black field of LED pixels at the zoom factor, with the outlines of
// the current program's areas.
class CanvasView : public QWidget {
public:
    explicit CanvasView(const ProjectTree& tree, QWidget* parent = nullptr);
    QSize sizeHint() const override { return { 600, 180 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ProjectTree& tree_;
};

// The bar below the canvas: page, zoom and alignment buttons and the page
// counter. Its buttons act on the canvas, which comes with the item editors.
class ControlBar : public QWidget {
public:
    explicit ControlBar(QWidget* parent = nullptr);
    void Retranslate(const LanguageDocument& texts);
    const std::vector<QPushButton*>& Buttons() const { return buttons_; }
    QSize sizeHint() const override { return { 600, 56 }; }

private:
    std::vector<QPushButton*> buttons_;
    QLabel* page_ = nullptr;
};

// The read-only information the property pane shows for a node until its
// kind's editor comes in: the screen's size, colours, card and link, or
// the program's play mode and areas. Lines of "label: value".
QStringList NodeInformation(const ProjectTree& tree, NodeId node, const LanguageDocument& texts);

// The bottom pane: the editor of the selected node's kind, or its
// information for kinds without an editor.
class PropertyPane : public QStackedWidget {
public:
    PropertyPane(EditSession& session, QWidget* parent = nullptr);
    // Shows the node's editor (made anew) or information.
    void ShowNode(NodeId node);
    // Sets the texts in the configured language again.
    void Refresh();
    // The data of `node` changed: the editor showing it (or its program)
    // shows the new data.
    void NodeChanged(NodeId node);
    NodeId Node() const { return node_; }
    NodeEditor* Editor() const { return editor_; }
    QString toPlainText() const { return info_->toPlainText(); }

private:
    EditSession& session_;
    QTextBrowser* info_ = nullptr;
    // Replaced editors go with the next turn of the event loop: a change
    // made in one of them may replace it while its handler still runs.
    NodeEditor* editor_ = nullptr;
    NodeId node_ = 0;
};

} // namespace kavet::app
