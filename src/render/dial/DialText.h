#pragma once

#include "model/FontDescription.h"
#include "model/Geometry.h"
#include "render/dial/DialSettings.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace kavet::dial {

// The texts of the three units at one moment; a unit that is not shown (or
// a fixed text that is empty) has the empty text.
struct DialTexts {
    QString fixed;
    QString date;
    QString week;
};

DialTexts TextsOn(const DialSettings& settings, const QDate& day);

// Measures a text in a unit's font: drawn width and line height.
using MeasureInFont = std::function<Size(const FontDescription&, const QString&)>;

// Top left corners of the units' texts; nothing for a unit that is not drawn.
struct TextPlaces {
    std::optional<Position> fixed;
    std::optional<Position> date;
    std::optional<Position> week;
};

// The fixed text is centred in the upper half of the visible part, the date
// and the weekday share the lower half; each unit then moves by its dx, dy.
TextPlaces PlaceTexts(
    const DialSettings& settings, const DialTexts& texts, Size visible, const MeasureInFont& measure);

} // namespace kavet::dial
