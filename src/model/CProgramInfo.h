#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

namespace kavet {

// A play unit of a screen with its play mode, border and background.
class CProgramInfo {
public:
    // Defaults relative to `now`: the schedule runs from today to the same
    // day two years ahead.
    explicit CProgramInfo(const QDateTime& now = QDateTime::currentDateTime());

    enum PlayMode : uint8_t { kPlayInTurn = 0, kPlayTimed = 1, kPlayFixedLength = 2 };

    QString Name;
    uint8_t Type = kPlayInTurn;
    uint16_t playSeconds = 300;
    QDateTime startDate;
    QDateTime endDate;
    QDateTime startTime;
    QDateTime endTime;
    std::array<int32_t, 7> weekdays { 1, 1, 1, 1, 1, 1, 1 }; // Monday first

    // Border
    int32_t Show = 0;
    uint8_t Border = 0;
    uint8_t Height = 1;
    uint8_t patternLength = 16;
    uint8_t Steps = 1;
    uint8_t Speed = 3;
    uint8_t Style = 1;

    // Background
    QString FilePath;
    int32_t ColorNegate = 0;
    uint8_t backgroundKind = 0;
    // The background kind that is sent: none when no file (or element list)
    // is named, whatever `backgroundKind` says.
    uint8_t SentBackgroundKind() const { return FilePath.isEmpty() ? 0 : backgroundKind; }
    int32_t bgHorizontalAlign = 0;
    int32_t bgVerticalAlign = 0;
    int32_t elementsPerRow = 0;
    int32_t elementsPerColumn = 0;
    std::array<int32_t, 2> bgReserved { 0, 0 };
    std::array<uint8_t, 7> bgColors { 1, 1, 1, 1, 1, 1, 1 };
    uint8_t bgSpeed = 0;
    uint8_t bgMovement = 1;
};

} // namespace kavet
