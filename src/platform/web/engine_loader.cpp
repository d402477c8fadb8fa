/*
 * Tests whether the sandbox can start before loading the module, then has the module's exported
 * function fill in the engine. A failed test, a failed load or a missing export leaves the result
 * null.
 */
#include "platform/web/engine_loader.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtGlobal>
#include <array>
#include <cerrno>
#include <csignal>

#include "platform/os/debug_output.h"
#include "platform/os/folders.h"
#include "platform/os/shared_library.h"

namespace mivo::web {
namespace {

constexpr char kModule[] = "libwebengine.so";

bool HasUserNamespaces() {
    alignas(16) std::array<char, 65536> stack;
    // Without CLONE_VM the child runs on its own copy of `stack`, from the end because stacks grow
    // down. SIGCHLD lets waitpid reap it.
    const pid_t child = clone([](void*) { return 0; }, stack.data() + stack.size(), CLONE_NEWUSER | SIGCHLD, nullptr);
    while (child > 0 && waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return child > 0;
}

/// The engine ends the whole process when it can't set its sandbox up, and a recording would end with it.
bool CanStartSandbox() {
    return qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") || (geteuid() != 0 && HasUserNamespaces());
}

} // namespace

bool IsEngineInstalled() {
    return access((os::ExecutablePath().parent_path() / kModule).c_str(), R_OK) == 0;
}

std::unique_ptr<IEngine> LoadEngine(const std::filesystem::path& storage) {
    std::unique_ptr<IEngine> engine;
    os::SharedLibrary module;
    if (!CanStartSandbox()) {
        os::DebugLine("The web engine has no sandbox here, so no page is shown.");
    } else if (module.LoadBesideProgram(kModule)) {
        if (auto* create = module.Find<decltype(createWebEngine)>("createWebEngine")) {
            create(storage, engine);
        }
        // The engine's code lies in the module, which must outlast `module` going out of scope.
        module.Abandon();
    }
    return engine;
}

} // namespace mivo::web
