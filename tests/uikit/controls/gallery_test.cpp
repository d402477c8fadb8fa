// The gallery runs as a program of its own and is worked as the desktop tests work the recorder.

#include <gmock/gmock.h>

#include "support/ui_probe.h"

namespace mivo::test {
namespace {

using testing::Not;

class Gallery : public testing::TestWithParam<ScreenOptions> {
protected:
    /// Leaves a picture in the build folder, for a person to look at.
    void Photograph(const std::string& subject) {
        // Scale and compositor are part of the name, so the four runs do not overwrite each
        // other's pictures.
        const std::string name = "controls_" + subject + '_' + std::to_string(GetParam().scalePercent) +
                                 (GetParam().compositor ? "_composited" : "");
        screen_.Screenshot(std::filesystem::path(PHOTOGRAPHS) / (name + ".png"), Surroundings());
    }

    Rect Surroundings() {
        constexpr int kMargin = 8;
        const Rect window = ui_.Window("gallery").rect;
        return {window.x - kMargin, window.y - kMargin, window.width + 2 * kMargin, window.height + 2 * kMargin};
    }

    // One pixel of exactly this colour is enough. It polls, because the other process paints in
    // its own time.
    bool Shows(Rect area, std::uint32_t colour) {
        return WaitUntil([&] { return std::ranges::count(screen_.Pixels(area), colour) > 0; });
    }

    // Built in this order and destroyed in reverse, so the screen is there before the program
    // starts and outlasts it.
    Screen screen_{GetParam()};
    Process program_{{GALLERY_PROGRAM}, {.environment = {"MIVO_DEBUG=1"}}};
    UiProbe ui_{screen_, program_};
};

TEST_P(Gallery, ShowsAndWorksAtEveryScale) {
    constexpr std::uint32_t kAccent = 0xFF9623;
    constexpr std::uint32_t kTint = 0xFFF3E5;
    // Whole-number division is exact for the scales used, 100 and 200.
    const int scale = GetParam().scalePercent / 100;
    EXPECT_EQ(ui_.Control("gallery", "title").rect.height, 32 * scale);
    EXPECT_TRUE(Shows(ui_.Control("gallery", "确定").rect, kAccent));
    // The margin is included, so the area just around the window is checked as well.
    EXPECT_EQ(std::ranges::count(screen_.Pixels(Surroundings()), 0u), 0) << "something transparent has turned black";
    Photograph("window");

    // The artwork has a frame for each state; a pressed button shows its own.
    constexpr std::uint32_t kHover = 0xFFA847;
    constexpr std::uint32_t kPushed = 0xE8830F;
    const Rect ok = ui_.Control("gallery", "确定").rect;
    screen_.MoveMouse(ok.Centre());
    EXPECT_TRUE(Shows(ok, kHover));
    // The button stays down until the picture is taken, since releasing it would end the pressed
    // state.
    screen_.Press(ok.Centre());
    EXPECT_TRUE(Shows(ok, kPushed));
    Photograph("pressed");
    screen_.Release();

    ui_.Fill("gallery", "title", "Take 1");
    ui_.WaitForText("gallery", "title", "Take 1");
    // WAV comes last and stays chosen, and its entry is the one looked for in the tint further
    // down.
    for (const char* format : {"AMR", "WAV"}) {
        ui_.Choose("gallery", "format", format);
        ui_.WaitForText("gallery", "format", format);
    }
    ui_.Click("gallery", "快捷键");
    EXPECT_TRUE(WaitUntil([&] { return !ui_.Control("gallery", "last_field").rect.IsEmpty(); }));

    ui_.Click("gallery", "format");
    EXPECT_TRUE(Shows(ui_.Control("dropdown", "WAV").rect, kTint));
    Photograph("list");
    screen_.Key("Escape");
    ui_.WaitUntilClosed("dropdown");

    const Rect picker = ui_.Control("gallery", "start").rect;
    // The drop-down button sits at the right end. Half the height in from the edge hits it at
    // either scale.
    screen_.Click({picker.x + picker.width - picker.height / 2, picker.Centre().y});
    EXPECT_TRUE(Shows(ui_.Window("dropdown").rect, kAccent));
    Photograph("calendar");
    screen_.Key("Escape");
    ui_.WaitUntilClosed("dropdown");

    ui_.Click("gallery", "btn_close");
    // Waiting for the exit first means the error output is complete when it is searched. Faults in
    // the layout show up there as messages, not in the exit code.
    EXPECT_EQ(program_.Wait(), 0) << program_.Errors();
    EXPECT_THAT(program_.Errors(), Not(testing::ContainsRegex("unknown|bad value|cannot create")));
}

INSTANTIATE_TEST_SUITE_P(Screens, Gallery,
                         testing::Values(ScreenOptions{100, false}, ScreenOptions{100, true}, ScreenOptions{200, false},
                                         ScreenOptions{200, true}));

} // namespace
} // namespace mivo::test
