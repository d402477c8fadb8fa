/*
 * Translates key codes with a linear search through a constant table of runs. Within a run a key
 * has the same distance from the start in both numberings, so one entry can stand for a whole row
 * of keys.
 */
#include "platform/desktop/virtual_keys.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

namespace mivo::desktop {
namespace {

/// Keys that are numbered consecutively in both schemes.
struct KeyRun {
    unsigned virtualKey;
    std::uint32_t keysym;
    unsigned count = 1;
};

// The first matching run wins, so runs must not overlap. Letters map to the lower-case keysyms.
constexpr KeyRun kKeys[] = {
    {0x08, XK_BackSpace},
    {0x09, XK_Tab},
    {0x0D, XK_Return},
    {0x13, XK_Pause},
    {0x14, XK_Caps_Lock},
    {0x1B, XK_Escape},
    {0x20, XK_space},
    {0x21, XK_Prior, 3}, // Page Up, Page Down, End
    {0x24, XK_Home, 5},  // Home, Left, Up, Right, Down
    {0x2C, XK_Print},
    {0x2D, XK_Insert},
    {0x2E, XK_Delete},
    {0x30, XK_0, 10},
    {0x41, XK_a, 26},
    {0x5D, XK_Menu},
    {0x60, XK_KP_0, 10},
    {0x6A, XK_KP_Multiply, 6}, // * + , - . /
    {0x70, XK_F1, 24},
    {0x90, XK_Num_Lock},
    {0x91, XK_Scroll_Lock},
    {0xAD, XF86XK_AudioMute},
    {0xAE, XF86XK_AudioLowerVolume},
    {0xAF, XF86XK_AudioRaiseVolume},
    {0xB0, XF86XK_AudioNext},
    {0xB1, XF86XK_AudioPrev},
    {0xB2, XF86XK_AudioStop},
    {0xB3, XF86XK_AudioPlay},
    {0xBA, XK_semicolon},
    {0xBB, XK_equal},
    {0xBC, XK_comma, 4}, // , - . /
    {0xC0, XK_grave},
    {0xDB, XK_bracketleft, 3}, // left bracket, backslash, right bracket
    {0xDE, XK_apostrophe},
};

} // namespace

std::uint32_t KeysymOfVirtualKey(unsigned virtualKey) {
    for (const KeyRun& run : kKeys) {
        // The end is exclusive: the letters start at 0x41 and count 26, so 0x5A is the last one
        // and 0x5B matches no run.
        if (virtualKey >= run.virtualKey && virtualKey < run.virtualKey + run.count) {
            // For 0x43 the offset in the letter run is 2, which gives XK_a + 2, or XK_c.
            return run.keysym + (virtualKey - run.virtualKey);
        }
    }
    return 0;
}

} // namespace mivo::desktop
