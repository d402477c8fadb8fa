/*
 * Checks how settings travel between the objects and their ini files. One test changes settings in
 * a scope of their own and reads them back through a second CBllSettings, so the values must have
 * passed through the files. The others write the output ini by hand with ReadOutput and look at
 * what the reader makes of bad or outdated values. The fixture empties the data folder first, so a
 * key that a test does not write has its default.
 */
#include <gmock/gmock.h>

#include "features/settings/bll_settings.h"
#include "features/settings/effect_settings.h"
#include "foundation/files/data_paths.h"
#include "foundation/files/file_contents.h"
#include "foundation/text/encoding.h"
#include "support/temp_dir.h"

namespace mivo {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::Field;
using testing::HasSubstr;

// Replaces the whole output ini, so keys from an earlier call are gone and a key left out of the
// argument shows its default.
CArgOutput ReadOutput(const std::string& keys) {
    test::WriteFile(ToPath(GetConfigOutputPath()), "[OUTPUT]\n" + keys);
    return CFileOutputArgument().GetArgOutput();
}

std::wstring TextOf(const std::wstring& path) {
    std::wstring text;
    ReadTextFile(path, text);
    return text;
}

/// Starts with an empty data folder, as on a first run.
class Settings : public testing::Test {
protected:
    Settings() {
        std::filesystem::remove_all(ToPath(GetDataFolder()));
        std::filesystem::create_directories(ToPath(GetDataFolder()));
    }
};

TEST_F(Settings, SurviveARestartUnderTheirStoredNames) {
    const EffectSettings effects{.pitchOn = true, .pitch = 1.5F, .micVolume = 0.25F, .speakerGainControl = true};
    {
        // The inner scope ends the life of this object before the files are read, so the checks
        // below see what was stored and not what is in memory.
        CBllSettings settings;
        CArgOutput& output = settings.output.GetArgOutput();
        EXPECT_THAT(output.outputFolder, EndsWith(L"/Mivo电脑录音软件(Fenwa版)/"));
        EXPECT_EQ(EffectSettings::Of(output), EffectSettings{});
        // Assigning a braced value resets the fields it does not name, so artist and effects have
        // to be set after it. The interval of 3,000,000,000 is above 2,147,483,647 and would not
        // survive a signed 32-bit integer on the way.
        output = {.formatId = kFormatFlac, .outputFolder = L"/录音 'a'/", .splitIntervalMs = 3'000'000'000};
        output.artist = L"王菲";
        effects.AddTo(output);
        settings.timerTask.everyDay = true;
        // The timer task has an output of its own: its channels become 1 while those of
        // settings.output are still 2 after the restart.
        settings.timerTask.GetArgOutput().channels = 1;
        settings.more.showCloseTip = false;
        // Changes the modifiers alone. The key code must come back as its default, 114.
        settings.more.hotKeys[HOTKEY_PAUSE].modifiers = 5;
    }
    EXPECT_THAT(TextOf(GetConfigOutputPath()), HasSubstr(L"output_mic_volume=0.250000"));
    EXPECT_THAT(TextOf(GetConfigOutputPath()), HasSubstr(L"output_speaker_agc=1"));
    EXPECT_THAT(TextOf(GetConfigMorePath()), HasSubstr(L"hotkey_paused_mod=5"));

    CBllSettings settings;
    const CArgOutput& output = settings.output.GetArgOutput();
    EXPECT_EQ(std::tie(output.formatId, output.outputFolder, output.splitIntervalMs, output.artist, output.channels),
              std::tuple(kFormatFlac, L"/录音 'a'/", 3'000'000'000, L"王菲", 2));
    EXPECT_EQ(EffectSettings::Of(output), effects);
    const auto type = [](int effect) { return Field(&AEEffectItem::type, effect); };
    // The order of the effects counts here as well as their types.
    EXPECT_THAT(output.micEffects, ElementsAre(type(9), type(8), type(6), type(13)));
    EXPECT_TRUE(settings.timerTask.everyDay);
    EXPECT_EQ(settings.timerTask.GetArgOutput().channels, 1);
    EXPECT_FALSE(settings.more.showCloseTip);
    EXPECT_EQ(settings.more.hotKeys.at(HOTKEY_PAUSE).key, 114);
    EXPECT_EQ(settings.more.hotKeys.at(HOTKEY_PAUSE).modifiers, 5);
}

TEST_F(Settings, ValuesOutOfRangeFallBackToTheDefaults) {
    // One bad key per round, with five fields compared, so a bad value must neither get through
    // nor disturb its neighbours.
    for (const char* line :
         {"output_device=3", "output_device=-1", "output_format=0", "output_format=77", "output_format=1002",
          "output_samplerate=0", "output_samplerate=fast", "output_channel=-2", "output_split_time=0"}) {
        const CArgOutput read = ReadOutput(line);
        EXPECT_EQ(std::tie(read.mode, read.formatId, read.sampleRate, read.channels, read.splitIntervalMs),
                  std::tuple(2, 1, 44100, 2, 60000))
            << line;
    }
    const std::wstring standard = ReadOutput("").outputFolder;
    EXPECT_TRUE(ToPath(standard).is_absolute());
    // A relative folder, one with a drive letter and one with a control character are refused; the
    // default is used in their place.
    for (const char* folder : {"output_dir=takes/", "output_dir=D:\\takes\\", "output_dir=\x01/"}) {
        EXPECT_EQ(ReadOutput(folder).outputFolder, standard) << folder;
    }
    EXPECT_EQ(ReadOutput("output_dir=/takes/").outputFolder, L"/takes/");
}

TEST_F(Settings, KeysOfEarlierVersionsAreCorrected) {
    const std::string zeroPitch = "\noutput_micro_pitch_value=0";
    const CArgOutput legacy = ReadOutput("output_speaker_name=__device_out_default\noutput_speaker_id=x" + zeroPitch);
    EXPECT_EQ(legacy.speakerDevice, kDefaultLoopbackKey);
    EXPECT_EQ(legacy.speakerDeviceId, L"");
    // The same stored pitch of 0 reads as 1 beside the old speaker name but stays 0 in the second
    // case, so the correction depends on that name and not on the zero.
    EXPECT_EQ(EffectSettings::Of(legacy).pitch, 1);

    // A microphone key that names the default render device is turned into the default capture
    // key.
    const CArgOutput crossed = ReadOutput("output_mic_name=__device_in_render_default" + zeroPitch);
    EXPECT_EQ(crossed.micDevice, kDefaultCaptureKey);
    EXPECT_EQ(EffectSettings::Of(crossed).pitch, 0);
}

} // namespace
} // namespace mivo
