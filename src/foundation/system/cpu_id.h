#pragma once

#include <string>

#include "platform/os/processor.h"

namespace mivo {

/// A null result does nothing.
void CpuIdEx(os::CpuIdRegisters* result, std::uint32_t leaf, std::uint32_t subLeaf);
void CpuId(os::CpuIdRegisters* result, std::uint32_t leaf);

/// Sixteen hexadecimal digits: the processor's feature flags, then its signature.
std::wstring GetCpuIdText();

/// The processor query as an object with the life cycle that the other system queries have. It holds nothing.
class CCPUID {
public:
    CCPUID() { CCPUID::Init(); }
    virtual ~CCPUID() { CCPUID::Uninit(); }

    virtual bool IsReady() const { return true; }
    virtual bool Uninit() { return true; }
    virtual void Init() {}
};

} // namespace mivo
