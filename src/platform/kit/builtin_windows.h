/*
 * Declares the call that registers the kit's own layout elements.
 */
#pragma once

namespace mivo::SOUI {

class SApplication;

void RegisterBuiltinWindows(SApplication& application);

} // namespace mivo::SOUI
