#pragma once

#include "app/editors/EditSession.h"
#include "app/editors/EditorRules.h"
#include "model/FontDescription.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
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
    // The effect names as the kind lists them, from the language's list.
    void SetNameOrder(std::function<QStringList(QStringList)> order) { order_ = std::move(order); }
    // Runs after the effect changed (an open editor window draws again).
    void SetEffectChanged(std::function<void()> changed) { effectChanged_ = std::move(changed); }

    QComboBox* Effect() const { return effect_; }
    QComboBox* Speed() const { return speed_; }
    QSpinBox* HoldTime() const { return hold_; }

private:
    void Change(const QString& name, int mergeKey, const std::function<void(CInfo&)>& change);

    EditSession& session_;
    NodeId node_;
    bool loading_ = false;
    std::function<QStringList(QStringList)> order_;
    std::function<void()> effectChanged_;
    QLabel* effectLabel_ = nullptr;
    QComboBox* effect_ = nullptr;
    QLabel* speedLabel_ = nullptr;
    QComboBox* speed_ = nullptr;
    QLabel* holdLabel_ = nullptr;
    QSpinBox* hold_ = nullptr;
};

// The font of an item's text: face, height, bold, italic and underline.
// Each change goes to `change` with a step name and merge key (typing a
// height makes one step).
class FontRow : public QWidget {
public:
    using Change = std::function<void(
        const QString& name, int mergeKey, const std::function<void(FontDescription&)>& change)>;
    FontRow(Change change, QWidget* parent = nullptr);
    // `name` names the face and height steps.
    void RetranslateUi(const LanguageDocument& texts, const QString& name);
    void Load(const FontDescription& font);

    QFontComboBox* Face() const { return face_; }
    QSpinBox* FontHeight() const { return height_; }
    QToolButton* Bold() const { return bold_; }
    QToolButton* Italic() const { return italic_; }
    QToolButton* Underline() const { return underline_; }

private:
    void Send(const QString& name, int mergeKey, const std::function<void(FontDescription&)>& change);

    Change change_;
    QString name_;
    bool loading_ = false;
    QFontComboBox* face_ = nullptr;
    QSpinBox* height_ = nullptr;
    QToolButton* bold_ = nullptr;
    QToolButton* italic_ = nullptr;
    QToolButton* underline_ = nullptr;
};

// A text colour as the screen offers it: a list of colours, or a colour
// picker on grey level screens, optionally with random colours per
// character beside it. The chosen colour (an index, or RGB from the
// picker) goes to `color`, the random choice to `random`.
class ColorChoice : public QWidget {
public:
    ColorChoice(const TextColorChoices& choices, std::function<void(int32_t)> color,
        std::function<void(bool)> random = {}, QWidget* parent = nullptr);
    // Shows the stored colour as the editor offers it.
    void Load(int32_t stored, bool random = false);
    // Sets the picker's colour as if the user had chosen it (RGB, red in
    // the low byte).
    void Pick(int32_t rgb);

    QComboBox* Colors() const { return colors_; }
    QPushButton* Picker() const { return picker_; }
    QCheckBox* Random() const { return random_; }

private:
    TextColorChoices choices_;
    std::function<void(int32_t)> color_;
    std::function<void(bool)> randomChanged_;
    int32_t shown_ = 0;
    bool loading_ = false;
    QComboBox* colors_ = nullptr;
    QPushButton* picker_ = nullptr;
    QCheckBox* random_ = nullptr;
};

} // namespace kavet::app
