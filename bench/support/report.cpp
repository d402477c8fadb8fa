/*
 * Prints figures as aligned table rows on stdout; both Report overloads end in PrintRow, which
 * judges the value against its target.
 */
#include "support/report.h"

#include <cstdio>
#include <string>

namespace mivo::bench {
namespace {

void PrintRow(std::string_view figure, double measured, Target kind, double target, std::string_view unit,
              const std::string& after) {
    const bool atMost = kind == Target::AtMost;
    // Judged on the unrounded value: against "at most 2.00", a measured 2.004 prints as 2.00 and
    // is still MISSED. Equality meets either kind.
    const bool met = atMost ? measured <= target : measured >= target;
    const std::string unitText(unit);
    std::printf("%-64s %12.2f %-3s %s %9.2f %-3s ", std::string(figure).c_str(), measured, unitText.c_str(),
                atMost ? "<=" : ">=", target, unitText.c_str());
    const char* verdict = met ? "met" : "MISSED";
    if (after.empty()) {
        std::printf("%s\n", verdict);
    } else {
        std::printf("%-6s %s\n", verdict, after.c_str());
    }
    // Shows each row at once even when stdout is a pipe or a file, where output is buffered.
    std::fflush(stdout);
}

} // namespace

void Report(std::string_view figure, double measured, Target kind, double target, std::string_view unit) {
    PrintRow(figure, measured, kind, target, unit, {});
}

void Report(std::string_view figure, const Spread& runs, Target kind, double target, std::string_view unit) {
    char spread[64] = {};
    std::snprintf(spread, sizeof spread, "median of %d, %.2f to %.2f", runs.runs, runs.least, runs.most);
    PrintRow(figure, runs.median, kind, target, unit, spread);
}

} // namespace mivo::bench
