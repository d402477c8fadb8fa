#pragma once

namespace mivo::SOUI {

class SApplication;

/// Makes the controls of this folder available to layouts.
void RegisterExtendedControls(SApplication& application);

} // namespace mivo::SOUI
