#include "platform/os/processor.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace mivo::os {

CpuIdRegisters QueryCpuId([[maybe_unused]] std::uint32_t leaf, [[maybe_unused]] std::uint32_t subLeaf) {
    CpuIdRegisters registers;
#if defined(__x86_64__) || defined(__i386__)
    __cpuid_count(leaf, subLeaf, registers.eax, registers.ebx, registers.ecx, registers.edx);
#endif
    return registers;
}

} // namespace mivo::os
