#pragma once

#include <QString>

namespace kavet {

class LanguageDocument;

// Display texts of the screen parameter choices: the language's text when
// it has one, else the built-in Chinese text.
class ChoiceTexts {
public:
    explicit ChoiceTexts(const LanguageDocument& texts);

    QString AdaptiveCard() const; // card type 0
    QString CommunicationMode(int mode) const; // "Comm%d"
    QString ColorMode(int colors) const; // "ScreenColor%d"
    QString Network(int choice) const; // 0 LAN ("Standalone"), 1 WAN
    // Language name of scan mode n, or empty when the language has none.
    QString ScanMode(int mode) const;
    static QString DataPolarity(int value); // 0 positive, 1 negative
    static QString OEPolarity(int value); // 0 active low, 1 active high

private:
    const LanguageDocument& texts_;
};

} // namespace kavet
