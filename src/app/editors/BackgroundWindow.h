#pragma once

#include "model/CProgramInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

namespace kavet {
class AppPaths;
class CProgramBackground;
class CScreenInfo;
class LanguageDocument;
} // namespace kavet

namespace kavet::app {

// The background design window: the elements, colours, grid and positions,
// or the picture file of the program's background kind, with a running
// preview and the frame count. It works on a copy of the program's
// settings and hands them to `done` when it is closed.
class BackgroundWindow : public QDialog {
public:
    BackgroundWindow(const CProgramInfo& program, const CScreenInfo& screen, int zoom, const AppPaths& paths,
        const LanguageDocument& texts, std::function<void(const CProgramInfo&)> done,
        QWidget* parent = nullptr);
    ~BackgroundWindow() override;

    const CProgramInfo& Settings() const { return settings_; }
    QListWidget* Elements() const { return elements_; }
    QCheckBox* Color(int c) const { return colors_.at(static_cast<size_t>(c)); }
    QSpinBox* PerRow() const { return perRow_; }
    QSpinBox* PerColumn() const { return perColumn_; }
    QComboBox* Across() const { return across_; }
    QComboBox* Down() const { return down_; }
    QLabel* Frames() const { return frames_; }
    QLabel* Preview() const { return preview_; }
    QPushButton* CloseButton() const { return close_; }

    // As if the user had chosen `file` in the file dialog (kinds 2, 4, 5)
    // or imported it as an element (kind 3).
    void ChooseFile(const QString& file);
    void ImportFile(const QString& file);

private:
    QString Text(const char* key) const;
    QStringList List(const char* key, int count) const;
    QString ListTitle(const char* key) const;
    void Retranslate();
    void FillElements();
    void ShowSettings();
    void Changed();
    void ElementClicked(QListWidgetItem* item);
    void ShowFrame();

    CProgramInfo settings_;
    const CScreenInfo& screen_;
    int width_;
    int height_;
    const AppPaths& paths_;
    const LanguageDocument& texts_;
    std::function<void(const CProgramInfo&)> done_;
    std::unique_ptr<CProgramBackground> background_;
    int frame_ = 0;
    bool loading_ = false;
    QTimer timer_;

    QListWidget* elements_ = nullptr;
    QLabel* colorsLabel_ = nullptr;
    std::array<QCheckBox*, 7> colors_ {};
    QSpinBox* perRow_ = nullptr;
    QSpinBox* perColumn_ = nullptr;
    QLabel* acrossLabel_ = nullptr;
    QComboBox* across_ = nullptr;
    QLabel* downLabel_ = nullptr;
    QComboBox* down_ = nullptr;
    QLabel* frames_ = nullptr;
    QPushButton* chooseFile_ = nullptr;
    QLabel* file_ = nullptr;
    QPushButton* import_ = nullptr;
    QLabel* importNote_ = nullptr;
    QLabel* preview_ = nullptr;
    QPushButton* close_ = nullptr;
};

} // namespace kavet::app
