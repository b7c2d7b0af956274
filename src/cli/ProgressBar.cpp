/*
 * Shows upload progress on a stream: SetPosition draws a bar redrawn in place with a carriage
 * return on a terminal, or one plain line otherwise, and Finish, which the destructor also runs,
 * closes an in-place bar with one line break.
 */
#include "cli/ProgressBar.h"

#include "cli/CliTexts.h"
#include "cli/Command.h"

#include <algorithm>
#include <string>

namespace kavet::cli {

ProgressBar::ProgressBar(std::ostream& out, bool terminal, const CliTexts& texts)
    : out_(out)
    , terminal_(terminal)
    , texts_(texts)
{
}

ProgressBar::~ProgressBar()
{
    Finish();
}

void ProgressBar::SetPosition(int position)
{
    position = std::clamp(position, 0, kMaximum);
    // A repeated position prints nothing; position_ starts at -1, so a first call with 0 still
    // prints.
    if (position == position_) {
        return;
    }
    position_ = position;
    const QString text = texts_.Text("Progress").arg(position).arg(kMaximum);
    if (!terminal_) {
        out_ << text << "\n";
        out_.flush();
        return;
    }
    constexpr int kWidth = kMaximum;
    out_ << "\r[" << std::string(size_t(position), '#') << std::string(size_t(kWidth - position), '.') << "] "
         << text;
    out_.flush();
    open_ = true;
}

void ProgressBar::Finish()
{
    if (open_) {
        out_ << "\n";
        out_.flush();
        open_ = false;
    }
}

} // namespace kavet::cli
