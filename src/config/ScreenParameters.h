#pragma once

#include "config/ProductTables.h"
#include "config/SerialPorts.h"
#include "model/CScreenInfo.h"
#include "model/ProjectTree.h"

#include <QString>
#include <functional>
#include <vector>

namespace kavet {

class LanguageDocument;
class MessageSink;
class ModelEnvironment;
class ScreenProject;

// One entry of a choice list: the stored value and the text shown.
struct Choice {
    int value = 0;
    QString text;
    bool operator==(const Choice&) const = default;
};

// Module counts offered when the card's size limits are known.
struct ModuleLayout {
    int moduleWidth = 32;
    int moduleHeight = 16;
    bool limited = false; // false: the size is typed freely
    int maxAcross = 0;
    int maxDown = 0;
    int across = 1; // the count the current size selects
    int down = 1;
};

// The screen parameters window without its widgets: working copies of all
// screens, the choice lists and what each choice changes, adding and
// deleting screens, and saving the copies back into the project.
//
// Working copies hold sizes as the user entered them, in LED pixels times
// the zoom factor; a screen whose scan mode halves sizes (sub-pixel) is stored in the project at
// half that size (each logical pixel drives 2 x 2 LEDs) and is doubled back
// when the window opens.
class ScreenParameters {
public:
    static constexpr int kMaxScreens = ProjectTree::kMaxScreens;
    using SerialPortLister = std::function<std::vector<SerialPortInfo>()>;

    ScreenParameters(const LedConfig& config, const LanguageDocument& texts, const ModelEnvironment& env,
        ScreenProject& project, MessageSink& messages, SerialPortLister serialPorts = {});

    // Fills the working copies from the project and selects its current
    // screen.
    void Open();

    int ScreenCount() const { return static_cast<int>(screens_.size()); }
    const CScreenInfo& Screen(int index) const { return screens_.at(index).screen; }
    int Selected() const { return selected_; }
    // Selects a working copy; a communication or scan mode that its lists
    // do not offer is replaced by the list's first entry.
    void Select(int index);

    // Choice lists for the selected screen.
    std::vector<Choice> CardTypes() const;
    std::vector<Choice> CommunicationModes() const;
    std::vector<Choice> SerialPorts() const;
    void SearchSerialPorts();
    std::vector<Choice> NetworkChoices() const;
    std::vector<Choice> ScanModes() const;
    static std::vector<Choice> DataPolarities();
    static std::vector<Choice> OEPolarities();

    // Entered size of the selected screen in LED pixels.
    int EnteredWidth() const;
    int EnteredHeight() const;
    SizeLimits MaxSize() const;
    ModuleLayout Modules() const;
    // Names of the cards that can drive the selected screen, or
    // "配置文件不存在" without a settings file.
    QString CompatibleCardTypes() const;

    // Changes of the selected working copy.
    void SetCardType(int code);
    void SetCommunicationMode(int mode);
    void SetFirstParameter(int value); // serial port number or network choice
    void SetSize(int width, int height); // LED pixels
    void SetModuleCounts(int across, int down);
    void SelectScanMode(int mode);
    void SetDataPolarity(int value);
    void SetOEPolarity(int value);
    // Writes the module size of the selected scan mode to LedConfig.ini
    // when both values are non-zero.
    bool SetCustomModuleSize(int width, int height, Message* failure = nullptr);

    // Adds a screen with the window's current choices to the window and the
    // project at once; false with a message at the limit.
    bool AddScreen();
    // Deletes the selected screen from the window and the project at once.
    bool DeleteScreen();
    // Applies the working copies to the project. Asks once when any
    // screen's size or colours change (its programs are then deleted);
    // false when the user cancels, with nothing changed. A screen on scan
    // mode 15 whose width or height is odd cannot be stored at half size:
    // false with a message naming the screen and its size.
    bool Save();

private:
    struct Working {
        CScreenInfo screen;
        QString projectName;
    };

    CScreenInfo& Current();
    const CScreenInfo& Current() const;
    int Zoom() const;
    // The screen as the project stores it (halved on scan mode 15).
    CScreenInfo Stored(const CScreenInfo& entered) const;
    void Normalize();
    void Inform(const char* key, const QString& prefix = {});
    // False, with a message, when `entered` is on scan mode 15 and its
    // width or height is odd: halving it would lose a column or a row.
    bool HalvesExactly(const CScreenInfo& entered);
    QString NewScreenName() const;
    // Position of the project's screen called `name`, or -1.
    int ProjectIndex(const QString& name) const;

    const LedConfig& config_;
    ProductTables tables_;
    const LanguageDocument& texts_;
    const ModelEnvironment& env_;
    ScreenProject& project_;
    MessageSink& messages_;
    SerialPortLister listSerialPorts_;
    std::vector<SerialPortInfo> serialPorts_;
    std::vector<Working> screens_;
    int selected_ = -1;
};

} // namespace kavet
