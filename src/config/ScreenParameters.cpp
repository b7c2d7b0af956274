/*
 * Backs the screen parameters window with a working copy of every project screen. Open copies each
 * screen into a Working entry, doubling the size on scan modes that halve it. The setters edit the
 * selected copy, and Save writes all copies back through ScreenProject. The choice lists come from
 * ProductTables for the selected copy's controller, and Normalize keeps the communication and scan
 * modes among the offered ones after each selection or card change. A copy is matched to its
 * project screen by projectName, which changes only when the copy is saved, so renaming a copy
 * keeps the match. AddScreen and DeleteScreen change the project at once, unlike the other edits.
 */
#include "config/ScreenParameters.h"

#include "config/ChoiceTexts.h"
#include "config/ScreenProject.h"
#include "model/MessageKeys.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"
#include "model/ScanMode.h"

namespace kavet {

namespace {

// True when any entry of the list carries this value.
bool Offers(const std::vector<Choice>& choices, int value)
{
    return std::any_of(choices.begin(), choices.end(), [value](const Choice& c) { return c.value == value; });
}

} // namespace

ScreenParameters::ScreenParameters(const LedConfig& config, const LanguageDocument& texts,
    const ModelEnvironment& env, ScreenProject& project, MessageSink& messages, SerialPortLister serialPorts)
    : config_(config)
    , tables_(config)
    , texts_(texts)
    , env_(env)
    , project_(project)
    , messages_(messages)
    , listSerialPorts_(serialPorts ? std::move(serialPorts) : [] { return ListSerialPorts(); })
{
}

void ScreenParameters::Open()
{
    screens_.clear();
    for (const CScreenInfo* screen : project_.Screens()) {
        Working working { *screen, screen->Name };
        // The project keeps these screens at half size, so the copy is doubled here and Stored
        // halves it again on save: 32x16 stored gives 64x32 entered.
        if (scanmode::HalvesSize(screen->ScanMode)) {
            working.screen.Width = static_cast<uint16_t>(screen->Width * 2);
            working.screen.Height = static_cast<uint16_t>(screen->Height * 2);
        }
        screens_.push_back(std::move(working));
    }
    // The port list is read afresh each time the window opens.
    SearchSerialPorts();
    selected_ = -1;
    if (!screens_.empty()) {
        // CurrentScreen may return -1, which is clamped to the first copy; selected_ stays -1 only
        // when the project has no screens.
        Select(std::clamp(project_.CurrentScreen(), 0, ScreenCount() - 1));
    }
}

void ScreenParameters::Select(int index)
{
    if (index < 0 || index >= ScreenCount()) {
        selected_ = -1;
        return;
    }
    selected_ = index;
    Normalize();
}

void ScreenParameters::Normalize()
{
    // Both lists depend on Current().Controller, so Normalize runs only with a valid selection.
    const std::vector<Choice> modes = CommunicationModes();
    if (!modes.empty() && !Offers(modes, Current().Mode)) {
        Current().Mode = static_cast<int8_t>(modes.front().value);
    }
    const std::vector<Choice> scans = ScanModes();
    if (!scans.empty() && !Offers(scans, Current().ScanMode)) {
        // SelectScanMode is used rather than setting ScanMode alone, because it also reloads OE,
        // data polarity and colours from the scan section.
        SelectScanMode(scans.front().value);
    }
}

CScreenInfo& ScreenParameters::Current()
{
    // at() throws when nothing is selected, so callers other than the choice lists need a
    // selection first.
    return screens_.at(selected_).screen;
}

const CScreenInfo& ScreenParameters::Current() const
{
    return screens_.at(selected_).screen;
}

int ScreenParameters::Zoom() const
{
    return std::max(project_.Zoom(), 1);
}

std::vector<Choice> ScreenParameters::CardTypes() const
{
    // Value 0 is the adaptive card entry; sections whose CardNum is 0 are skipped and do not show
    // up as a second 0 entry.
    std::vector<Choice> choices { { 0, ChoiceTexts(texts_).AdaptiveCard() } };
    for (const QString& section : tables_.CardSections()) {
        const int num = tables_.CardNum(section);
        if (num != 0) {
            choices.push_back({ num, section });
        }
    }
    return choices;
}

std::vector<Choice> ScreenParameters::CommunicationModes() const
{
    const ChoiceTexts texts(texts_);
    std::vector<Choice> choices;
    // With no selection, the modes of controller 0 are listed.
    for (int mode : tables_.CommModes(selected_ < 0 ? 0 : Current().Controller)) {
        choices.push_back({ mode, texts.CommunicationMode(mode) });
    }
    return choices;
}

std::vector<Choice> ScreenParameters::SerialPorts() const
{
    std::vector<Choice> choices;
    for (const SerialPortInfo& port : serialPorts_) {
        choices.push_back({ port.number, port.name });
    }
    return choices;
}

void ScreenParameters::SearchSerialPorts()
{
    serialPorts_ = listSerialPorts_();
}

std::vector<Choice> ScreenParameters::NetworkChoices() const
{
    const ChoiceTexts texts(texts_);
    return { { 0, texts.Network(0) }, { 1, texts.Network(1) } };
}

std::vector<Choice> ScreenParameters::ScanModes() const
{
    const ChoiceTexts texts(texts_);
    std::vector<Choice> choices;
    for (const ScanChoice& scan : tables_.ScanModes(selected_ < 0 ? 0 : Current().Controller)) {
        const QString translated = texts.ScanMode(scan.mode);
        // When the language has no text for the scan mode, the scan section's own name is shown.
        choices.push_back({ scan.mode, translated.isEmpty() ? scan.name : translated });
    }
    return choices;
}

std::vector<Choice> ScreenParameters::DataPolarities()
{
    return { { 0, ChoiceTexts::DataPolarity(0) }, { 1, ChoiceTexts::DataPolarity(1) } };
}

std::vector<Choice> ScreenParameters::OEPolarities()
{
    return { { 0, ChoiceTexts::OEPolarity(0) }, { 1, ChoiceTexts::OEPolarity(1) } };
}

int ScreenParameters::EnteredWidth() const
{
    // Copies keep sizes multiplied by the zoom: a stored 128 at zoom 2 is entered as 64.
    return Current().Width / Zoom();
}

int ScreenParameters::EnteredHeight() const
{
    return Current().Height / Zoom();
}

SizeLimits ScreenParameters::MaxSize() const
{
    const CScreenInfo& s = Current();
    return tables_.MaxSize(s.Controller, s.Colors, s.ScanMode, EnteredWidth(), EnteredHeight());
}

ModuleLayout ScreenParameters::Modules() const
{
    ModuleLayout layout;
    layout.moduleWidth = tables_.ModuleWidth(Current().ScanMode);
    layout.moduleHeight = tables_.ModuleHeight(Current().ScanMode);
    const SizeLimits limits = MaxSize();
    // When the limits are unknown or a module size is not positive, the defaults are returned with
    // limited false and the size is typed freely.
    if (!limits.ok || layout.moduleWidth <= 0 || layout.moduleHeight <= 0) {
        return layout;
    }
    layout.limited = true;
    layout.maxAcross = limits.maxWidth / layout.moduleWidth;
    layout.maxDown = limits.maxHeight / layout.moduleHeight;
    const int across = EnteredWidth() / layout.moduleWidth;
    const int down = EnteredHeight() / layout.moduleHeight;
    // A count outside 1..max selects 1. For example, width 100 with 32-pixel modules gives 3
    // across, but 1 when maxAcross is 2.
    layout.across = across >= 1 && across <= layout.maxAcross ? across : 1;
    layout.down = down >= 1 && down <= layout.maxDown ? down : 1;
    return layout;
}

QString ScreenParameters::CompatibleCardTypes() const
{
    const CScreenInfo& s = Current();
    return tables_.CompatibleCardTypesText(s.Mode, s.ScanMode, EnteredWidth(), EnteredHeight());
}

void ScreenParameters::SetCardType(int code)
{
    Current().Controller = static_cast<uint8_t>(code);
    // A new card may offer other communication and scan modes, so the copy is normalized again.
    Normalize();
}

void ScreenParameters::SetCommunicationMode(int mode)
{
    Current().Mode = static_cast<int8_t>(mode);
}

void ScreenParameters::SetFirstParameter(int value)
{
    Current().SetFirstParameter(static_cast<uint8_t>(value));
}

void ScreenParameters::SetSize(int width, int height)
{
    // The clamp keeps the product within uint16: at zoom 3 a width is limited to 21845, and 21845
    // * 3 = 65535.
    Current().Width = static_cast<uint16_t>(std::clamp(width, 0, 65535 / Zoom()) * Zoom());
    Current().Height = static_cast<uint16_t>(std::clamp(height, 0, 65535 / Zoom()) * Zoom());
}

void ScreenParameters::SetModuleCounts(int across, int down)
{
    const ModuleLayout layout = Modules();
    // For example, 4 across and 2 down with 32x16 modules set 128x32 LED pixels.
    SetSize(across * layout.moduleWidth, down * layout.moduleHeight);
}

void ScreenParameters::SelectScanMode(int mode)
{
    const QString section = ProductTables::ScanSectionName(mode);
    CScreenInfo& s = Current();
    s.ScanMode = static_cast<uint8_t>(mode);
    // A key missing from the scan section reads as 0.
    s.OE = static_cast<uint8_t>(config_.ReadIniInt(section, QStringLiteral("OE"), 0));
    s.DataPolarity = static_cast<uint8_t>(config_.ReadIniInt(section, QStringLiteral("Data"), 0));
    s.Colors = static_cast<uint8_t>(config_.ReadIniInt(section, QStringLiteral("Colors"), 0));
    // The scan table length depends on the scan mode just set, so it is refreshed last.
    s.RefreshScanTableLength(env_);
}

void ScreenParameters::SetDataPolarity(int value)
{
    Current().DataPolarity = static_cast<uint8_t>(value);
}

void ScreenParameters::SetOEPolarity(int value)
{
    Current().OE = static_cast<uint8_t>(value);
}

bool ScreenParameters::SetCustomModuleSize(int width, int height, Message* failure)
{
    // Sizes of zero or less are rejected before anything is written.
    if (width <= 0 || height <= 0) {
        if (failure) {
            *failure = MessageOf(keys::kModuleSizeNotPositive);
        }
        return false;
    }
    // The settings object is shared read-only with the rest of the window;
    // the module size is the one value this window writes.
    LedConfig writer(config_.path(), config_.fallbackPath());
    const QString section = ProductTables::ScanSectionName(Current().ScanMode);
    // The height is written only after the width write succeeds; failure is filled by whichever
    // write failed.
    return writer.WriteIniString(section, QStringLiteral("PerWidth"), QString::number(width), failure)
        && writer.WriteIniString(section, QStringLiteral("PerHeight"), QString::number(height), failure);
}

void ScreenParameters::Inform(const char* key, const QString& prefix)
{
    Message message;
    message.key = QString::fromLatin1(key);
    message.prefix = prefix;
    messages_.Show(message);
}

bool ScreenParameters::HalvesExactly(const CScreenInfo& entered)
{
    // The check is made in LED pixels: a width of 65 at zoom 1 fails on a halving scan mode, and
    // so does 130 at zoom 2.
    const int width = entered.Width / Zoom(), height = entered.Height / Zoom();
    if (!scanmode::HalvesSize(entered.ScanMode) || (width % 2 == 0 && height % 2 == 0)) {
        return true;
    }
    Inform("TheWidthAndHeightOfAScreenOnScanMode15MustBeEven",
        QStringLiteral("\"%1\" %2 x %3: ").arg(entered.Name).arg(width).arg(height));
    return false;
}

QString ScreenParameters::NewScreenName() const
{
    const QString base = env_.TreeNameText(TreeNameKey(0));
    // Takes the first free number, checking both the copies' current names and their project
    // names, so that a name still waiting to be saved as a rename is not reused.
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        const bool taken = std::any_of(screens_.begin(), screens_.end(),
            [&](const Working& w) { return w.screen.Name == name || w.projectName == name; });
        if (!taken) {
            return name;
        }
    }
}

CScreenInfo ScreenParameters::Stored(const CScreenInfo& entered) const
{
    // Halving truncates, so an odd size would lose a column or row; Save and AddScreen call
    // HalvesExactly first.
    CScreenInfo stored = entered;
    if (scanmode::HalvesSize(stored.ScanMode)) {
        stored.Width = static_cast<uint16_t>(stored.Width / 2);
        stored.Height = static_cast<uint16_t>(stored.Height / 2);
    }
    return stored;
}

bool ScreenParameters::AddScreen()
{
    if (ScreenCount() >= kMaxScreens) {
        Inform("HasReachedTheMaximumNumberOfScreensUnableToAdd");
        return false;
    }
    CScreenInfo screen(env_);
    screen.Name = NewScreenName();
    // The new screen takes the selected copy's card, mode, parameters, size, polarities and scan
    // mode, with the colour count taken from the scan section.
    if (selected_ >= 0) {
        const CScreenInfo& choices = Current();
        screen.Controller = choices.Controller;
        screen.Mode = choices.Mode;
        screen.para1 = choices.para1;
        screen.para1Net = choices.para1Net;
        screen.Width = choices.Width;
        screen.Height = choices.Height;
        screen.OE = choices.OE;
        screen.DataPolarity = choices.DataPolarity;
        screen.ScanMode = choices.ScanMode;
        screen.Colors = static_cast<uint8_t>(env_.ScanSection(choices.ScanMode).colors);
        screen.RefreshScanTableLength(env_);
    }
    // The halving check runs before the project is touched, and the copy joins the window only
    // after the project accepts the screen.
    if (!HalvesExactly(screen) || !project_.AppendScreen(Stored(screen))) {
        return false;
    }
    screens_.push_back({ screen, screen.Name });
    Select(ScreenCount() - 1);
    return true;
}

bool ScreenParameters::DeleteScreen()
{
    if (selected_ < 0) {
        Inform("PleaseSelectTheScreenIermsToDeleteFirst");
        return false;
    }
    if (ScreenCount() <= 1) {
        Inform("DeleteCanNotBeExecutedAtLeastOneScreenShouldBeFoundOnScreenDisplayList");
        return false;
    }
    // The lookup uses projectName, because the copy's Name may hold an unsaved rename.
    const int index = ProjectIndex(screens_[selected_].projectName);
    if (index < 0 || !project_.DeleteScreen(index)) {
        return false;
    }
    screens_.erase(screens_.begin() + selected_);
    // Selects the copy that took the deleted one's place, or the new last copy when the last one
    // was deleted.
    Select(std::min(selected_, ScreenCount() - 1));
    return true;
}

int ScreenParameters::ProjectIndex(const QString& name) const
{
    const std::vector<const CScreenInfo*> screens = project_.Screens();
    for (int i = 0; i < static_cast<int>(screens.size()); ++i) {
        if (screens[i]->Name == name) {
            return i;
        }
    }
    return -1;
}

bool ScreenParameters::Save()
{
    // Each working copy is matched to the project's screen of its name once,
    // before anything is applied.
    for (const Working& working : screens_) {
        // Every copy is checked before any change, so one odd size leaves the whole project
        // untouched.
        if (!HalvesExactly(working.screen)) {
            return false;
        }
    }
    const std::vector<const CScreenInfo*> project = project_.Screens();
    std::vector<int> targets;
    std::vector<int> cleared;
    for (const Working& working : screens_) {
        // A copy with no project screen of its name gets -1 and is skipped here and again when
        // applying.
        const int index = ProjectIndex(working.projectName);
        targets.push_back(index);
        if (index < 0) {
            continue;
        }
        const CScreenInfo& old = *project[index];
        const CScreenInfo stored = Stored(working.screen);
        // Switching between a sub-pixel and a normal scan mode also clears the programs, even when
        // the stored size stays the same.
        const bool subPixelChanged
            = scanmode::IsSubPixel(stored.ScanMode) != scanmode::IsSubPixel(old.ScanMode);
        if (stored.Width != old.Width || stored.Height != old.Height || stored.Colors != old.Colors
            || subPixelChanged) {
            cleared.push_back(index);
        }
    }
    if (!cleared.empty()) {
        Message question;
        question.key
            = QStringLiteral("ScreenWideLengthColorHasChangedWillClearTheProgramDoYouWantToContinue");
        question.style = MessageStyle::OkCancel;
        // Any answer other than Ok returns before any program is deleted or any screen is applied.
        if (messages_.Show(question) != MessageAnswer::Ok) {
            return false;
        }
        for (int index : cleared) {
            project_.DeletePrograms(index);
        }
    }
    for (size_t i = 0; i < screens_.size(); ++i) {
        if (targets[i] >= 0) {
            project_.ApplyScreen(targets[i], Stored(screens_[i].screen));
            // After applying, projectName follows the saved name so that later lookups find the
            // renamed screen.
            screens_[i].projectName = screens_[i].screen.Name;
        }
    }
    return true;
}

} // namespace kavet
