#include "foundation/system/cpu_id.h"

#include <gmock/gmock.h>

#include "foundation/text/encoding.h"
#include "support/temp_dir.h"

namespace mivo {
namespace {

TEST(CpuId, AgreesWithTheKernel) {
    const std::string text = WideToUtf8(GetCpuIdText());
    ASSERT_THAT(text, testing::MatchesRegex("[0-9A-F]{16}"));
    const std::string cpuInfo = test::ReadFile("/proc/cpuinfo");
    if (cpuInfo.find("vendor_id") == std::string::npos) {
        EXPECT_EQ(text, std::string(16, '0')); // Not an x86 processor.
    } else {
        const int stepping = std::stoi(text.substr(15), nullptr, 16);
        EXPECT_THAT(cpuInfo, testing::HasSubstr("stepping\t: " + std::to_string(stepping) + "\n"));
        EXPECT_NE(text.substr(0, 8), "00000000");
    }
}

} // namespace
} // namespace mivo
