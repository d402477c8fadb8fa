#include "foundation/system/cpu_id.h"

#include "foundation/text/format.h"

namespace mivo {

void CpuIdEx(os::CpuIdRegisters* result, std::uint32_t leaf, std::uint32_t subLeaf) {
    if (result) {
        *result = os::QueryCpuId(leaf, subLeaf);
    }
}

void CpuId(os::CpuIdRegisters* result, std::uint32_t leaf) {
    CpuIdEx(result, leaf, 0);
}

std::wstring GetCpuIdText() {
    constexpr std::uint32_t kSignatureLeaf = 1;
    os::CpuIdRegisters registers;
    CpuId(&registers, kSignatureLeaf);
    return FormatWString(L"%08X%08X", registers.edx, registers.eax);
}

} // namespace mivo
