#include "platform/os/thread_name.h"

#include <pthread.h>

namespace mivo::os {

void NameThisThread(ThreadName name) {
    pthread_setname_np(pthread_self(), name.Get());
}

} // namespace mivo::os
