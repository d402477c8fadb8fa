#include "foundation/system/catch_helper_dll.h"

#include "platform/os/alert.h"

namespace mivo {
namespace {

bool Refuse(const wchar_t* reason) {
    os::ShowAlert(L"提示", reason);
    return false;
}

} // namespace

CCatchHelperDll::CCatchHelperDll() {
    CCatchHelperDll::Load();
}

CCatchHelperDll::~CCatchHelperDll() {
    CCatchHelperDll::Reset();
}

bool CCatchHelperDll::Prepare() {
    Release();
    return true;
}

bool CCatchHelperDll::Load() {
    if (!Prepare()) {
        return false;
    }
    if (!library_.LoadBesideProgram("libcatchhelper.so")) {
        return Refuse(L"无法加载DLL,catchhelper.dll");
    }
    auto* getInterface =
        library_.Find<decltype(getBLLDumpCatchMgrExportInterface)>("getBLLDumpCatchMgrExportInterface");
    if (!getInterface) {
        return Refuse(L"无法获取导出函数,getBLLDumpCatchMgrExportInterface");
    }
    interface_ = getInterface();
    return interface_ || Refuse(L"函数返回空,getBLLDumpCatchMgrExportInterface");
}

bool CCatchHelperDll::FreeDll() {
    interface_ = nullptr;
    return library_.Unload();
}

void CCatchHelperDll::Reset() {
    interface_ = nullptr;
    library_.Abandon();
}

void CCatchHelperDll::Release() {
    FreeDll();
    Reset();
}

} // namespace mivo
