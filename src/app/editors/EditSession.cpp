#include "app/editors/EditSession.h"

#include "model/CAreaInfo.h"
#include "model/CInfo.h"
#include "render/CRenderInfo.h"

#include <QUndoCommand>

namespace kavet::app {

namespace {

// One change of an item, kept as its style text before and after. The
// item is found again by its area's path and position, so the step stays
// valid when the tree is rebuilt by another step.
class ItemStyleCommand : public QUndoCommand {
public:
    ItemStyleCommand(const EditSession& session, NodePath area, int index, const QString& name, int mergeKey,
        QStringList before, QStringList after)
        : QUndoCommand(name)
        , session_(session)
        , area_(std::move(area))
        , index_(index)
        , mergeKey_(mergeKey)
        , before_(std::move(before))
        , after_(std::move(after))
    {
    }

    int id() const override { return mergeKey_; }

    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = dynamic_cast<const ItemStyleCommand*>(other);
        if (!next || next->area_ != area_ || next->index_ != index_) {
            return false;
        }
        after_ = next->after_;
        return true;
    }

    void undo() override { Apply(before_); }

    void redo() override
    {
        // The change itself ran before the step was pushed.
        if (first_) {
            first_ = false;
            return;
        }
        Apply(after_);
    }

private:
    void Apply(const QStringList& fields) const
    {
        const NodeId node = NodeAt(session_.Tree(), area_);
        CAreaInfo* area = session_.Tree().AreaOf(node);
        if (!area || index_ >= area->ItemCount()) {
            return;
        }
        ApplyStyle(*area->Item(index_), fields);
        session_.Changed(node);
    }

    const EditSession& session_;
    NodePath area_;
    int index_;
    int mergeKey_;
    QStringList before_;
    QStringList after_;
    bool first_ = true;
};

} // namespace

void ApplyStyle(CInfo& item, const QStringList& fields)
{
    const QString content = item.content;
    item.styleFields = fields;
    item.ExchangeStyle(false);
    // A style that names another media file: the item reads that file, as
    // after a project load.
    if (item.content != content) {
        item.AfterLoad();
    }
    item.Draw();
}

QStringList StyleOf(CInfo& item)
{
    item.ExchangeStyle(true);
    return item.styleFields;
}

EditSession::EditSession(ProjectTree& tree, QUndoStack& stack, const LanguageDocument& texts, Recorder record)
    : tree_(tree)
    , stack_(stack)
    , texts_(texts)
    , record_(std::move(record))
{
}

void EditSession::Changed(NodeId node) const
{
    if (changed_) {
        changed_(node);
    }
}

int EditSession::CurrentItemIndex(NodeId areaNode) const
{
    const CAreaInfo* area = tree_.AreaOf(areaNode);
    if (!area || area->ItemCount() == 0) {
        return -1;
    }
    for (int i = 0; i < area->ItemCount(); ++i) {
        if (area->Item(i)->selected) {
            return i;
        }
    }
    return 0;
}

CInfo* EditSession::CurrentItem(NodeId areaNode) const
{
    const int index = CurrentItemIndex(areaNode);
    return index < 0 ? nullptr : tree_.AreaOf(areaNode)->Item(index);
}

bool EditSession::SelectItem(NodeId areaNode, int index) const
{
    CAreaInfo* area = tree_.AreaOf(areaNode);
    if (!area || index < 0 || index >= area->ItemCount()) {
        return false;
    }
    for (int i = 0; i < area->ItemCount(); ++i) {
        area->Item(i)->selected = i == index ? 1 : 0;
    }
    Changed(areaNode);
    return true;
}

bool EditSession::ChangeItem(
    NodeId areaNode, int index, const QString& name, int mergeKey, const std::function<void(CInfo&)>& change)
{
    CAreaInfo* area = tree_.AreaOf(areaNode);
    if (!area || index < 0 || index >= area->ItemCount()) {
        return false;
    }
    CInfo& item = *area->Item(index);
    QStringList before = StyleOf(item);
    change(item);
    QStringList after = StyleOf(item);
    if (after == before) {
        return false;
    }
    item.Draw();
    stack_.push(new ItemStyleCommand(
        *this, PathOf(tree_, areaNode), index, name, mergeKey, std::move(before), after));
    if (const auto message = DrawMessageOf(item)) {
        tree_.Messages().Show(*message);
    }
    Changed(areaNode);
    return true;
}

bool EditSession::ChangeNode(NodeId scope, const QString& name, const std::function<bool()>& change)
{
    return record_ && record_(name, scope, change);
}

} // namespace kavet::app
