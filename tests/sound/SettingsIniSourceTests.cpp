/*
 * Checks how the sound theme and the event sound switch are read from settings.ini: from a single
 * text, from a list of files, and in which order the files are listed. The text cases form a table
 * run through ReadSettingsIniText. The folder tests write real files below a temporary directory
 * of their own and pass the paths to ReadSettingsIniFiles, where later files override earlier ones
 * setting by setting. An unset optional means that nothing usable was named, which differs from an
 * empty theme or a switch that is off.
 */
#include "platform/sound/canberra/RegularFile.h"
#include "platform/sound/canberra/SettingsIniSource.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Sound::NamedSoundSettings;

// The name serves twice: as the suffix of the test's name and, through PrintTo, as its text in
// failure messages.
struct IniCase {
    const char* name;
    std::string text;
    NamedSoundSettings expected;
};

// Without this overload GoogleTest would print the raw bytes of the struct.
void PrintTo(const IniCase& ini, std::ostream* out) {
    *out << ini.name;
}

const NamedSoundSettings Nothing{};
// Names the theme but leaves the switch open, so a reader that filled in a default for the switch
// would fail.
const NamedSoundSettings Ocean{"ocean", std::nullopt};
const NamedSoundSettings OceanSilent{"ocean", false};

// What GTK 3.24 itself read from each text as a user's only settings.ini (gtk-sound-theme-name
// and gtk-enable-event-sounds of its GtkSettings), where it differs from the defaults.
class ReadSettingsIniText : public testing::TestWithParam<IniCase> {};

// The two fields are compared one by one, so a failure shows which of them differs.
TEST_P(ReadSettingsIniText, NamesWhatGtkReads) {
    const NamedSoundSettings got = Sound::ReadSettingsIniText(GetParam().text);
    EXPECT_EQ(got.themeName, GetParam().expected.themeName);
    EXPECT_EQ(got.eventSounds, GetParam().expected.eventSounds);
}

// The cases separate three kinds of damage. A bad escape loses only its own key: the theme is
// unset, yet the switch after it still reads false. A refused value on the latest line hides the
// earlier good one: false followed by off gives unset, not false. A line that is no key spoils the
// whole text, even the theme named before it. Trailing blanks belong to a theme name, "ocean "
// staying six characters long, but are ignored after a boolean.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadSettingsIniText,
    testing::Values(
        IniCase{"Both", "[Settings]\ngtk-sound-theme-name=ocean\ngtk-enable-event-sounds=false\n",
                OceanSilent},
        // As KDE's GTK bridge writes it: other settings around, spaces at the '='.
        IniCase{"AmongOthers",
                "[Settings]\ngtk-theme-name=Breeze\ngtk-sound-theme-name = ocean\n"
                "gtk-enable-event-sounds = 0\ngtk-font-name=Noto Sans,  10\n",
                OceanSilent},
        IniCase{"TrailingSpaceIsKept",
                "[Settings]\ngtk-sound-theme-name=ocean \n",
                {"ocean ", std::nullopt}},
        IniCase{"TrailingTabIsKept",
                "[Settings]\ngtk-sound-theme-name=ocean\t\n",
                {"ocean\t", std::nullopt}},
        IniCase{"BooleanWithTrailingSpace",
                "[Settings]\ngtk-enable-event-sounds=0 \n",
                {std::nullopt, false}},
        IniCase{"WindowsLineEnds", "[Settings]\r\ngtk-sound-theme-name=ocean\r\n", Ocean},
        IniCase{"UnderscoresForDashes", "[Settings]\ngtk_sound_theme_name=ocean\n", Ocean},
        IniCase{"DotsAreNoDashes", "[Settings]\ngtk.sound.theme.name=ocean\n", Nothing},
        IniCase{"EscapedSpaces",
                "[Settings]\ngtk-sound-theme-name=\\socean\\s\n",
                {" ocean ", std::nullopt}},
        IniCase{"EmptyTheme", "[Settings]\ngtk-sound-theme-name=\n", {"", std::nullopt}},
        IniCase{"BadEscapeLeavesTheThemeUnnamed",
                "[Settings]\ngtk-sound-theme-name=oc\\ean\ngtk-enable-event-sounds=0\n",
                {std::nullopt, false}},
        IniCase{"ValueNotUtf8", "[Settings]\ngtk-sound-theme-name=oc\xc3\x28n\n", Nothing},
        IniCase{"BooleanWithCapitals", "[Settings]\ngtk-enable-event-sounds=False\n", Nothing},
        IniCase{"RefusedLatestLineCountsForNothing",
                "[Settings]\ngtk-enable-event-sounds=false\ngtk-enable-event-sounds=off\n",
                Nothing},
        IniCase{"NoSettingsGroup", "[Other]\ngtk-sound-theme-name=ocean\n", Nothing},
        IniCase{"LocalisedKeyIsAnotherKey", "[Settings]\ngtk-sound-theme-name[de]=ocean\n",
                Nothing},
        IniCase{"LineThatIsNoKey", "[Settings]\ngtk-sound-theme-name=ocean\nocean\n", Nothing}),
    [](const testing::TestParamInfo<IniCase>& info) { return std::string(info.param.name); });

TEST(SettingsIniFiles, GtksOwnThenEachSystemFolderThenTheUsers) {
    // The user's folder is the first argument but must come last in the list, because the last
    // file to name a setting wins. The system folders keep the order they are given in.
    EXPECT_EQ(Sound::SettingsIniFiles("/c", {"/a", "/b"}),
              (std::vector<std::string>{"/usr/share/gtk-3.0/settings.ini",
                                        "/etc/gtk-3.0/settings.ini", "/a/gtk-3.0/settings.ini",
                                        "/b/gtk-3.0/settings.ini", "/c/gtk-3.0/settings.ini"}));
}

class SettingsIniFolders : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/quorvane-settings-ini.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        top_ = pattern;
    }
    // remove_all deletes a symbolic link itself and does not follow it, so the link to /dev/zero
    // goes and the device stays.
    void TearDown() override { std::filesystem::remove_all(top_); }

    // Only forms the path and creates nothing, which lets a test name a file that does not exist.
    std::string Path(const std::string& folder) const { return top_ / folder / "settings.ini"; }
    std::string Write(const std::string& folder, const std::string& text) {
        const auto path = Path(folder);
        std::filesystem::create_directories(top_ / folder);
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete when its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path top_;
};

TEST_F(SettingsIniFolders, ALaterFileOverridesWhatItNames) {
    const auto system = Write("system", "[Settings]\ngtk-sound-theme-name=first\n"
                                        "gtk-enable-event-sounds=false\n");
    const auto broken = Write("broken", "gtk-sound-theme-name=broken\n");
    const auto later = Write("later", "[Settings]\ngtk-sound-theme-name=ocean\n"
                                      "gtk-enable-event-sounds=maybe\n");
    // The first file gives "first" and false. The missing file adds nothing, nor does the one
    // whose key stands before any group. The last replaces the theme with "ocean", but "maybe" is
    // no boolean, so false from the first file stays.
    EXPECT_EQ(Sound::ReadSettingsIniFiles({system, Path("missing"), broken, later}), OceanSilent);
    EXPECT_EQ(Sound::ReadSettingsIniFiles({Path("missing")}), Nothing);
}

TEST_F(SettingsIniFolders, AFileOfAnySizeIsRead) {
    // Far beyond any settings file, with the setting first and last.
    const std::string padding(16 * 1024 * 1024, '#');
    // The '#' turns the 16 MiB of padding into one long comment line. The theme after it is found
    // only if the file is read to its end.
    const auto large = Write("large", "[Settings]\ngtk-enable-event-sounds=false\n#" + padding +
                                          "\ngtk-sound-theme-name=ocean\n");
    EXPECT_EQ(Sound::ReadSettingsIniFiles({large}), OceanSilent);
}

// A FIFO would keep a reader waiting for a writer that never comes, and a device could be
// endless: each counts as no file, and the file before it still counts.
TEST_F(SettingsIniFolders, AnythingButARegularFileIsAbsent) {
    const auto before = Write("before", "[Settings]\ngtk-sound-theme-name=ocean\n");
    std::filesystem::create_directories(top_ / "fifo");
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    // Here settings.ini is itself a directory, while the other two cases need only its parent
    // folder.
    std::filesystem::create_directories(Path("folder"));
    std::filesystem::create_directories(top_ / "device");
    std::filesystem::create_symlink("/dev/zero", Path("device"));
    for (const char* other : {"fifo", "folder", "device"}) {
        EXPECT_EQ(Sound::ReadRegularFile(Path(other)), std::nullopt) << other;
        // The earlier file's theme must survive, so an unreadable later entry may neither clear
        // the result nor end the reading with nothing.
        EXPECT_EQ(Sound::ReadSettingsIniFiles({before, Path(other)}), Ocean) << other;
    }
}

} // namespace
