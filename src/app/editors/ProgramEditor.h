#pragma once

#include "app/editors/NodeEditors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <array>

namespace kavet {
class CProgramInfo;
}

namespace kavet::app {

// The program's play mode and play time, its schedule (dates, daily times,
// weekdays), its border (pattern, also from a window of drawn patterns,
// with its thickness, steps, speed, movement) and background (kind, its
// design window, speed, movement, inversion)
// inversion. Each change is one step of the project.
class ProgramEditor : public NodeEditor {
public:
    ProgramEditor(EditSession& session, NodeId node, QWidget* parent = nullptr);
    void RetranslateUi() override;

    QComboBox* PlayMode() const { return playMode_; }
    QSpinBox* PlaySeconds() const { return seconds_; }
    QDateEdit* StartDate() const { return startDate_; }
    QTimeEdit* EndTime() const { return endTime_; }
    QCheckBox* Weekday(int day) const { return weekdays_.at(static_cast<size_t>(day)); }
    QCheckBox* EveryDay() const { return everyDay_; }
    QCheckBox* ShowBorder() const { return showBorder_; }
    QComboBox* Pattern() const { return pattern_; }
    // Opens the window of drawn patterns.
    QToolButton* MorePatterns() const { return morePatterns_; }
    QLabel* BorderHeight() const { return heightValue_; }
    QComboBox* Steps() const { return steps_; }
    QComboBox* Speed() const { return speed_; }
    QComboBox* Movement() const { return movement_; }
    QCheckBox* InvertBackground() const { return invert_; }
    QComboBox* BackgroundKind() const { return backgroundKind_; }
    QPushButton* BackgroundDesign() const { return design_; }
    QComboBox* BackgroundSpeed() const { return backgroundSpeed_; }
    QComboBox* BackgroundMovement() const { return backgroundMovement_; }
    // The message shown while the background's file cannot be found.
    QLabel* BackgroundMissing() const { return missing_; }

protected:
    void Load() override;

private:
    QWidget* MakePlayGroup();
    QWidget* MakeScheduleGroup();
    QWidget* MakeBorderGroup();
    QWidget* MakeBackgroundGroup();
    // Records `change` of the program as one step named `name`.
    void Change(const QString& name, const std::function<void(CProgramInfo&)>& change);
    void ShowStates();
    void OpenBorderPicker();
    void OpenBackgroundWindow();
    void ShowMissingBackground();

    QGroupBox* playGroup_ = nullptr;
    QComboBox* playMode_ = nullptr;
    QLabel* secondsLabel_ = nullptr;
    QSpinBox* seconds_ = nullptr;
    QGroupBox* scheduleGroup_ = nullptr;
    QLabel* startLabel_ = nullptr;
    QLabel* endLabel_ = nullptr;
    QDateEdit* startDate_ = nullptr;
    QDateEdit* endDate_ = nullptr;
    QTimeEdit* startTime_ = nullptr;
    QTimeEdit* endTime_ = nullptr;
    QCheckBox* everyDay_ = nullptr;
    std::array<QCheckBox*, 7> weekdays_ {};
    QGroupBox* borderGroup_ = nullptr;
    QCheckBox* showBorder_ = nullptr;
    QLabel* patternLabel_ = nullptr;
    QComboBox* pattern_ = nullptr;
    QToolButton* morePatterns_ = nullptr;
    QLabel* heightLabel_ = nullptr;
    QLabel* heightValue_ = nullptr;
    QLabel* stepsLabel_ = nullptr;
    QComboBox* steps_ = nullptr;
    QLabel* speedLabel_ = nullptr;
    QComboBox* speed_ = nullptr;
    QLabel* movementLabel_ = nullptr;
    QComboBox* movement_ = nullptr;
    QGroupBox* backgroundGroup_ = nullptr;
    QCheckBox* invert_ = nullptr;
    QComboBox* backgroundKind_ = nullptr;
    QPushButton* design_ = nullptr;
    QLabel* backgroundSpeedLabel_ = nullptr;
    QComboBox* backgroundSpeed_ = nullptr;
    QLabel* backgroundMovementLabel_ = nullptr;
    QComboBox* backgroundMovement_ = nullptr;
    QLabel* missing_ = nullptr;
};

} // namespace kavet::app
