#pragma once

#include "link/Sinks.h"

#include <ostream>

namespace kavet::cli {

class CliTexts;

// Shows an upload's progress on the error stream: a bar redrawn in place on
// a terminal, one plain line per new position otherwise (logs, pipes).
class ProgressBar : public link::ProgressSink {
public:
    ProgressBar(std::ostream& out, bool terminal, const CliTexts& texts);
    ~ProgressBar() override;

    void SetPosition(int position) override;
    // Ends a bar drawn in place with a line break.
    void Finish();

private:
    std::ostream& out_;
    bool terminal_;
    const CliTexts& texts_;
    int position_ = -1;
    bool open_ = false;
};

} // namespace kavet::cli
