#pragma once

// Effect, speed and hold time texts of a loaded style, each put into all
// three fields, and the values the item must hold afterwards: every value is
// cut into its field's range (effect 1 to 59, speed 1 to 15, hold time 0 to
// 255) instead of wrapping into its byte.
struct StyleRangeCase {
    const char* text;
    int effect;
    int speed;
    int holdTime;
};

inline constexpr StyleRangeCase kStyleRangeCases[] = {
    { "7", 7, 7, 7 },
    { "16", 16, 15, 16 },
    { "59", 59, 15, 59 },
    { "0", 1, 1, 0 },
    { "-5", 1, 1, 0 },
    { "60", 59, 15, 60 },
    { "255", 59, 15, 255 },
    { "256", 59, 15, 255 },
    { "300", 59, 15, 255 },
    { "2147483647", 59, 15, 255 },
    { "-2147483648", 1, 1, 0 },
};
