#include "support/report.h"

#include <cstdio>
#include <string>

namespace mivo::bench {

void Report(std::string_view figure, double measured, Target kind, double target, std::string_view unit) {
    const bool atMost = kind == Target::AtMost;
    const bool met = atMost ? measured <= target : measured >= target;
    const std::string unitText(unit);
    std::printf("%-64s %12.2f %-3s %s %9.2f %-3s %s\n", std::string(figure).c_str(), measured, unitText.c_str(),
                atMost ? "<=" : ">=", target, unitText.c_str(), met ? "met" : "MISSED");
    std::fflush(stdout);
}

} // namespace mivo::bench
