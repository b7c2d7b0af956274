/*
 * Drives a ProgressBar through positions that include a repeat, once as a terminal and once not,
 * and compares the exact text written to the stream. The expected "progress N/50" wording is what
 * CliTexts gives from an empty LanguageDocument.
 */
#include "cli/ProgressBar.h"

#include "cli/CliTexts.h"
#include "config/LanguageDocument.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

using kavet::cli::CliTexts;
using kavet::cli::ProgressBar;

TEST(ProgressBar, DrawsInPlaceOnATerminalAndPlainLinesElsewhere)
{
    const kavet::LanguageDocument none;
    const CliTexts texts(none);
    for (const bool terminal : { true, false }) {
        std::ostringstream out;
        {
            ProgressBar bar(out, terminal, texts);
            // The repeated 3 produces no new output, so six calls give five draws in both modes;
            // 50 is the last position.
            for (int position : { 0, 2, 3, 3, 7, 50 }) {
                bar.SetPosition(position);
            }
        }
        const std::string text = out.str();
        if (terminal) {
            // Each new position redraws the one line; the bar ends with a line break.
            EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 5) << text;
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
            // At 50 of 50 the bar is fifty '#' characters between the brackets.
            EXPECT_NE(text.find("[" + std::string(50, '#') + "] progress 50/50\n"), std::string::npos)
                << text;
        } else {
            EXPECT_EQ(text, "progress 0/50\nprogress 2/50\nprogress 3/50\nprogress 7/50\nprogress 50/50\n");
        }
    }
}
