#pragma once

#include "app/editors/FieldGroups.h"
#include "app/editors/MediaFileRow.h"
#include "app/editors/NodeEditors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace kavet {
class CImageInfo;
}

namespace kavet::app {

// The picture of an area: its file, zoom mode and inversion, and how the
// controller plays its pages.
class PictureEditor : public NodeEditor {
public:
    PictureEditor(EditSession& session, NodeId node, QWidget* parent = nullptr);
    void RetranslateUi() override;

    // Uses the file at `path` as if the user had chosen it.
    void ChooseFile(const QString& path);

    MediaFileRow* File() const { return file_; }
    QComboBox* ZoomMode() const { return zoom_; }
    QCheckBox* Invert() const { return invert_; }
    EffectGroup* Display() const { return effectGroup_; }

protected:
    void Load() override;

private:
    void Change(const QString& name, const std::function<void(CImageInfo&)>& change);

    QGroupBox* pictureGroup_ = nullptr;
    MediaFileRow* file_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QComboBox* zoom_ = nullptr;
    QCheckBox* invert_ = nullptr;
    EffectGroup* effectGroup_ = nullptr;
};

} // namespace kavet::app
