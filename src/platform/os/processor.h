#pragma once

#include <cstdint>

namespace mivo::os {

struct CpuIdRegisters {
    std::uint32_t eax = 0;
    std::uint32_t ebx = 0;
    std::uint32_t ecx = 0;
    std::uint32_t edx = 0;
};

/// Runs the CPUID instruction. All zero on a processor that has none.
CpuIdRegisters QueryCpuId(std::uint32_t leaf, std::uint32_t subLeaf);

} // namespace mivo::os
