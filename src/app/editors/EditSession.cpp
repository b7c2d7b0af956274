#include "app/editors/EditSession.h"

#include "model/CAreaInfo.h"
#include "model/CInfo.h"
#include "render/CRenderInfo.h"

#include <QUndoCommand>

namespace kavet::app {

namespace {

// One change of an item, kept as its style text before and after. The
// item is found again by its area's path and position, so the step stays
// valid when the tree is rebuilt by another step. A media file the area
// showed before the change and no longer after it (a replaced picture)
// stays while the step can bring it back; it is deleted when the whole
// history is forgotten with the change in force, unless an area of the
// project shows it.
class ItemStyleCommand : public QUndoCommand {
public:
    struct State {
        QStringList fields;
        QStringList media; // the area's media files
    };

    ItemStyleCommand(const EditSession& session, NodePath area, int index, const QString& name, int mergeKey,
        State before, State after)
        : QUndoCommand(name)
        , session_(session)
        , area_(std::move(area))
        , index_(index)
        , mergeKey_(mergeKey)
        , before_(std::move(before))
        , after_(std::move(after))
    {
    }

    ~ItemStyleCommand() override
    {
        session_.Stack().DropMedia(session_.Tree(), done_, before_.media, after_.media);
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

    void undo() override
    {
        Apply(before_.fields);
        done_ = false;
    }

    void redo() override
    {
        // The change itself ran before the step was pushed.
        if (!done_) {
            Apply(after_.fields);
            done_ = true;
        }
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
    State before_;
    State after_;
    bool done_ = true;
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

EditSession::EditSession(
    ProjectTree& tree, EditHistory& stack, const LanguageDocument& texts, Recorder record)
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
    ItemStyleCommand::State before { StyleOf(item), AreaMediaPaths(*area) };
    change(item);
    ItemStyleCommand::State after { StyleOf(item), AreaMediaPaths(*area) };
    if (after.fields == before.fields) {
        return false;
    }
    item.Draw();
    stack_.push(new ItemStyleCommand(
        *this, PathOf(tree_, areaNode), index, name, mergeKey, std::move(before), std::move(after)));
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
