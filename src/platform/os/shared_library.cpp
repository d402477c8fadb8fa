#include "platform/os/shared_library.h"

#include <dlfcn.h>

#include <utility>

#include "platform/os/folders.h"

namespace mivo::os {

bool SharedLibrary::LoadBesideProgram(const std::string& fileName) {
    Unload();
    const std::filesystem::path path = ExecutablePath().parent_path() / fileName;
    handle_ = path.is_absolute() ? dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
    return handle_ != nullptr;
}

void* SharedLibrary::FindAddress(const char* name) const {
    return handle_ ? dlsym(handle_, name) : nullptr;
}

bool SharedLibrary::Unload() {
    return !handle_ || dlclose(std::exchange(handle_, nullptr)) == 0;
}

} // namespace mivo::os
