#pragma once

#include "../shell/ShellFixture.h"
#include "app/shell/Panes.h"
#include "compiler/ScreenDataBuilder.h"
#include "model/ProjectSaver.h"
#include "model/StyleText.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QUndoStack>
#include <functional>

namespace kavet::app::test {

// What the editor tests share: the project text, the saved style texts,
// a compile, and one action per field group undone back to the original.
inline QString ProjectText(ProjectTree& tree)
{
    return ProjectSaver(tree).ToText();
}

// The first line where two project texts differ, for a readable failure.
inline std::string FirstDifference(const QString& a, const QString& b)
{
    const QStringList left = a.split(QLatin1Char('\n'));
    const QStringList right = b.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const QString l = left.value(i);
        const QString r = right.value(i);
        if (l != r) {
            return QStringLiteral("line %1: %2 / %3").arg(i).arg(l, r).toStdString();
        }
    }
    return {};
}

// The decoded style text of every item of this kind saved in the project.
inline QStringList SavedStyles(const QString& saved, int kind)
{
    QStringList styles;
    const QRegularExpression info(QStringLiteral("<Type>%1</Type>\\s*<Style>([^<]*)</Style>").arg(kind));
    for (auto it = info.globalMatch(saved); it.hasNext();) {
        styles << StyleText::Decode(it.next().captured(1)).join(QLatin1Char('|'));
    }
    return styles;
}

// The screen of the selected node compiles.
inline void ExpectCompiles(Shell& shell)
{
    ScreenDataBuilder builder(*shell.tree, *shell.config);
    builder.SetOutputPath(shell.File(QStringLiteral("st.bin")));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(builder.Build(bytes, shell.tree->CurrentScreenNode())) << builder.Error().key.toStdString();
}

// The first child widget of `parent` of type T (the windows carry no
// meta-object of their own).
template<typename T> T* ChildOf(const QWidget& parent)
{
    for (QWidget* child : parent.findChildren<QWidget*>()) {
        if (auto* found = dynamic_cast<T*>(child)) {
            return found;
        }
    }
    return nullptr;
}

template<typename Editor> Editor* Showing(Shell& shell)
{
    shell.window->Properties()->ShowNode(shell.tree->Selected());
    return dynamic_cast<Editor*>(shell.window->Properties()->Editor());
}

// One user action on an editor and what it leaves in the model.
template<typename Editor, typename Model> struct FieldCase {
    const char* group;
    std::function<void(Editor&)> act;
    std::function<bool(const Model&)> holds;
};

// Runs each action as one undo step, checks the model and the compile,
// then undoes every step back to the original project text.
template<typename Editor, typename Model>
void ChangeEveryGroupAndUndo(Shell& shell, const std::function<const Model*()>& model,
    const std::vector<FieldCase<Editor, Model>>& cases, const std::function<void(const QString&)>& checkSaved)
{
    QUndoStack& stack = shell.window->Editor().Stack();
    const QString original = ProjectText(*shell.tree);
    const int before = stack.index();
    for (const auto& c : cases) {
        auto* editor = dynamic_cast<Editor*>(shell.window->Properties()->Editor());
        ASSERT_NE(editor, nullptr) << c.group;
        const int steps = stack.count();
        c.act(*editor);
        EXPECT_EQ(stack.count(), steps + 1) << c.group;
        ASSERT_NE(model(), nullptr) << c.group;
        EXPECT_TRUE(c.holds(*model())) << c.group;
    }
    checkSaved(ProjectText(*shell.tree));
    ExpectCompiles(shell);
    while (stack.index() > before) {
        stack.undo();
    }
    EXPECT_EQ(FirstDifference(ProjectText(*shell.tree), original), "");
    // The editor shows the model again after the undo.
    EXPECT_NE(shell.window->Properties()->Editor(), nullptr);
}

} // namespace kavet::app::test
