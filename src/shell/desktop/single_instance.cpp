/*
 * Rests on one lock shared by the copies of the program: a copy that finds it held knocks, and the
 * holder's knock handler, set through SetMainWindow, brings its window up.
 */
#include "shell/desktop/single_instance.h"

#include "foundation/ui/window_helpers.h"

namespace mivo {

bool ActivateWindow(WindowHandle window) {
    return BringWindowToFront(window);
}

SingleInstance::SingleInstance() : lock_("MUTEX_MivoSoundRecorderPROJECT_LM") {}

bool SingleInstance::CheckSingleInstance() const {
    if (lock_.IsHeldByAnother()) {
        lock_.Knock();
    }
    return lock_.IsHeldByAnother();
}

void SingleInstance::SetMainWindow(WindowHandle window) {
    lock_.SetKnockHandler([window] { ActivateWindow(window); });
}

} // namespace mivo
