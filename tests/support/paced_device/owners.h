#pragma once

#include <pipewire/pipewire.h>

#include <memory>

/// Owners of the library's handles.
struct MainLoopDeleter {
    void operator()(pw_main_loop* loop) const noexcept { pw_main_loop_destroy(loop); }
};
using MainLoopPtr = std::unique_ptr<pw_main_loop, MainLoopDeleter>;

struct ContextDeleter {
    void operator()(pw_context* context) const noexcept { pw_context_destroy(context); }
};
using ContextPtr = std::unique_ptr<pw_context, ContextDeleter>;

struct CoreDeleter {
    void operator()(pw_core* core) const noexcept { pw_core_disconnect(core); }
};
using CorePtr = std::unique_ptr<pw_core, CoreDeleter>;

struct StreamDeleter {
    void operator()(pw_stream* stream) const noexcept { pw_stream_destroy(stream); }
};
using StreamPtr = std::unique_ptr<pw_stream, StreamDeleter>;

/// Keeps the library initialised for the whole of the program.
struct PipeWireLibrary {
    PipeWireLibrary(int* argc, char*** argv) { pw_init(argc, argv); }
    PipeWireLibrary(const PipeWireLibrary&) = delete;
    PipeWireLibrary& operator=(const PipeWireLibrary&) = delete;
    ~PipeWireLibrary() { pw_deinit(); }
};
