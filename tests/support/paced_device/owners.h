#pragma once

#include <pipewire/pipewire.h>

#include <memory>

/// Owners of the library's handles, each freed by the library's own call.
template <auto Free>
struct Freeing {
    template <class Handle>
    void operator()(Handle* handle) const noexcept {
        Free(handle);
    }
};
using MainLoopPtr = std::unique_ptr<pw_main_loop, Freeing<pw_main_loop_destroy>>;
using ContextPtr = std::unique_ptr<pw_context, Freeing<pw_context_destroy>>;
using CorePtr = std::unique_ptr<pw_core, Freeing<pw_core_disconnect>>;
using StreamPtr = std::unique_ptr<pw_stream, Freeing<pw_stream_destroy>>;

/// Keeps the library initialised for the whole of the program.
struct PipeWireLibrary {
    PipeWireLibrary(int* argc, char*** argv) { pw_init(argc, argv); }
    PipeWireLibrary(const PipeWireLibrary&) = delete;
    PipeWireLibrary& operator=(const PipeWireLibrary&) = delete;
    ~PipeWireLibrary() { pw_deinit(); }
};
