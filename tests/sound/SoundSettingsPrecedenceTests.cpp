/*
 * Checks two decisions that depend only on their arguments: which source supplies the theme and
 * the event sound switch, and which window system three environment strings point to. Each has a
 * table of cases and one parameterised test that calls the function and compares the result. The
 * cases pass every source in directly, so no display, settings manager or file is needed to run
 * them.
 */
#include "platform/sound/canberra/SoundSettingsPrecedence.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace {

using Sound::DesktopSoundSettings;
using Sound::NamedSoundSettings;
using Sound::WindowSystem;

struct PrecedenceCase {
    const char* name;
    // The cases fill this by position: window system, settings manager, GSettings, settings.ini.
    // An absent manager or GSettings is nullopt, while the file is always a value whose fields may
    // be unset.
    Sound::SoundSettingsSources sources;
    DesktopSoundSettings expected;
};

void PrintTo(const PrecedenceCase& precedence, std::ostream* out) {
    *out << precedence.name;
}

// Each source uses a theme name of its own, so the name in the result tells which source won.
const NamedSoundSettings FileLowOff{"low", false};
const NamedSoundSettings FileLow{"low", std::nullopt};
const NamedSoundSettings ManagerHigh{"high", true};
// Names the switch alone, so the theme has to come from the next source. With FileLow the result
// is "low" from the file and false from the manager.
const NamedSoundSettings ManagerSilentOnly{std::nullopt, false};
// Unlike the manager and the file, GSettings supplies a complete answer, so where it counts
// nothing is left for the file to fill in.
const DesktopSoundSettings GSettingsOther{"other", true};
const DesktopSoundSettings Default{};
// The longest name a folder, and so a theme, can have, and one byte more.
const std::string LongestName(255, 'n');
const std::string TooLongName(256, 'n');

// Shares its name with the function under test, so the test body has to call that one with the
// Sound:: prefix.
class ChooseSoundSettings : public testing::TestWithParam<PrecedenceCase> {};

TEST_P(ChooseSoundSettings, AsGtkChooses) {
    const DesktopSoundSettings got = Sound::ChooseSoundSettings(GetParam().sources);
    EXPECT_EQ(got.themeName, GetParam().expected.themeName);
    EXPECT_EQ(got.eventSounds, GetParam().expected.eventSounds);
}

// On X11 the manager comes first, then the file, field by field; otherwise GSettings comes first,
// then the file. The default fills what is left, so a switch nobody names comes out true. A theme
// that is named but unusable does not pass to the next source: an empty name from the manager
// gives the default although the file says "low". A name of 255 bytes is kept and one of 256 is
// replaced, but the switch beside it still counts, hence "freedesktop" with false.
INSTANTIATE_TEST_SUITE_P(
    Sources, ChooseSoundSettings,
    testing::Values(
        PrecedenceCase{"X11ManagerWinsOverTheFile",
                       {WindowSystem::X11, ManagerHigh, std::nullopt, FileLowOff},
                       {"high", true}},
        PrecedenceCase{"X11FileFillsInWhatTheManagerLeavesOut",
                       {WindowSystem::X11, ManagerSilentOnly, std::nullopt, FileLow},
                       {"low", false}},
        PrecedenceCase{"X11WithoutManagerTheFile",
                       {WindowSystem::X11, std::nullopt, std::nullopt, FileLowOff},
                       {"low", false}},
        PrecedenceCase{"X11IgnoresGSettings",
                       {WindowSystem::X11, std::nullopt, GSettingsOther, FileLow},
                       {"low", true}},
        PrecedenceCase{
            "X11NothingAnywhere", {WindowSystem::X11, std::nullopt, std::nullopt, {}}, Default},
        PrecedenceCase{"WaylandGSettingsWinsOverTheFile",
                       {WindowSystem::Wayland, std::nullopt, GSettingsOther, FileLowOff},
                       GSettingsOther},
        PrecedenceCase{"WaylandWithoutSchemaTheFile",
                       {WindowSystem::Wayland, std::nullopt, std::nullopt, FileLowOff},
                       {"low", false}},
        PrecedenceCase{"WaylandIgnoresAManager",
                       {WindowSystem::Wayland, ManagerHigh, std::nullopt, FileLow},
                       {"low", true}},
        PrecedenceCase{"WaylandNothingAnywhere",
                       {WindowSystem::Wayland, std::nullopt, std::nullopt, {}},
                       Default},
        PrecedenceCase{"NoDisplayLikeWayland",
                       {WindowSystem::None, std::nullopt, std::nullopt, FileLow},
                       {"low", true}},
        PrecedenceCase{
            "AnEmptyThemeIsTheDefault",
            {WindowSystem::X11, NamedSoundSettings{"", std::nullopt}, std::nullopt, FileLow},
            Default},
        PrecedenceCase{
            "AThemeNameAsLongAsAFolderNameCounts",
            {WindowSystem::X11, NamedSoundSettings{LongestName, true}, std::nullopt, FileLow},
            {LongestName, true}},
        PrecedenceCase{
            "AManagersLongerThemeNameIsTheDefault",
            {WindowSystem::X11, NamedSoundSettings{TooLongName, false}, std::nullopt, FileLow},
            {"freedesktop", false}},
        PrecedenceCase{"AFilesLongerThemeNameIsTheDefault",
                       {WindowSystem::Wayland, std::nullopt, std::nullopt,
                        NamedSoundSettings{TooLongName, false}},
                       {"freedesktop", false}},
        PrecedenceCase{"GSettingsLongerThemeNameIsTheDefault",
                       {WindowSystem::Wayland, std::nullopt,
                        DesktopSoundSettings{TooLongName, false}, FileLow},
                       {"freedesktop", false}}),
    [](const testing::TestParamInfo<PrecedenceCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and each must be
        // unique within the suite.
        return std::string(info.param.name);
    });

// The strings stand for environment variables: null is an unset variable, and an empty string is
// tried separately because it must count the same.
struct WindowSystemCase {
    const char* name;
    const char* gdkBackend;
    const char* waylandDisplay;
    const char* display;
    WindowSystem expected;
};

void PrintTo(const WindowSystemCase& windowSystem, std::ostream* out) {
    *out << windowSystem.name;
}

class WindowSystemOf : public testing::TestWithParam<WindowSystemCase> {};

TEST_P(WindowSystemOf, AsGtkPicksItsBackend) {
    const auto& given = GetParam();
    EXPECT_EQ(Sound::WindowSystemOf(given.gdkBackend, given.waylandDisplay, given.display),
              given.expected);
}

// Without a backend list, Wayland is preferred when both displays are there. A list is tried from
// left to right, and an entry counts only if its display exists: "wayland,x11" with no Wayland
// display and ":1" gives X11. "x11" alone overrides the Wayland preference, and "*" restores it. A
// list with no usable entry gives None even though both displays are set, so there is no falling
// back to the unnamed ones.
INSTANTIATE_TEST_SUITE_P(
    Environments, WindowSystemOf,
    testing::Values(
        WindowSystemCase{"X11Alone", nullptr, nullptr, ":1", WindowSystem::X11},
        WindowSystemCase{"WaylandAlone", nullptr, "wayland-1", nullptr, WindowSystem::Wayland},
        WindowSystemCase{"WaylandBeforeXWayland", nullptr, "wayland-1", ":1",
                         WindowSystem::Wayland},
        WindowSystemCase{"EmptyMeansUnset", "", "", ":1", WindowSystem::X11},
        WindowSystemCase{"Neither", nullptr, nullptr, nullptr, WindowSystem::None},
        WindowSystemCase{"BackendNamed", "x11", "wayland-1", ":1", WindowSystem::X11},
        WindowSystemCase{"FirstUsableBackendOfAList", "wayland,x11", nullptr, ":1",
                         WindowSystem::X11},
        WindowSystemCase{"AnyBackend", "*", "wayland-1", ":1", WindowSystem::Wayland},
        WindowSystemCase{"NoUsableBackend", "broadway", "wayland-1", ":1", WindowSystem::None}),
    [](const testing::TestParamInfo<WindowSystemCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
