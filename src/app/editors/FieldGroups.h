#pragma once

#include "app/editors/EditSession.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <functional>

namespace kavet {
class CInfo;
class LanguageDocument;
} // namespace kavet

namespace kavet::app {

// Texts of the property pane: section "MyBottomView" / `sub`. The key
// itself, the built-in list or an empty title when the file lacks them.
QString PaneText(const LanguageDocument& texts, const char* sub, const char* key);
QStringList PaneList(
    const LanguageDocument& texts, const char* sub, const char* key, const QStringList& builtIn);
QString PaneListTitle(const LanguageDocument& texts, const char* sub, const char* key);

// The display group of the items the controller plays page by page: the
// effect, speed and hold time of the area's current item, each change one
// step. Speed and hold time only set their field; the drawing stays.
class EffectGroup : public QGroupBox {
public:
    EffectGroup(EditSession& session, NodeId node, QWidget* parent = nullptr);
    void RetranslateUi();
    void Load(const CInfo& item);

    QComboBox* Effect() const { return effect_; }
    QComboBox* Speed() const { return speed_; }
    QSpinBox* HoldTime() const { return hold_; }

private:
    void Change(const QString& name, int mergeKey, const std::function<void(CInfo&)>& change);

    EditSession& session_;
    NodeId node_;
    bool loading_ = false;
    QLabel* effectLabel_ = nullptr;
    QComboBox* effect_ = nullptr;
    QLabel* speedLabel_ = nullptr;
    QComboBox* speed_ = nullptr;
    QLabel* holdLabel_ = nullptr;
    QSpinBox* hold_ = nullptr;
};

} // namespace kavet::app
