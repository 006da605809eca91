#include "platform/sound/canberra/GtkSettingsIni.h"
#include "platform/sound/canberra/SettingsIniSource.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

using Sound::NamedSoundSettings;

struct IniCase {
    const char* name;
    std::string text;
    NamedSoundSettings expected;
};

void PrintTo(const IniCase& ini, std::ostream* out) {
    *out << ini.name;
}

const NamedSoundSettings Nothing{};
const NamedSoundSettings Ocean{"ocean", std::nullopt};
const NamedSoundSettings OceanSilent{"ocean", false};

class ReadGtkSettingsIni : public testing::TestWithParam<IniCase> {};

TEST_P(ReadGtkSettingsIni, NamesWhatGtkWouldRead) {
    const NamedSoundSettings got = Sound::ReadGtkSettingsIni(GetParam().text);
    EXPECT_EQ(got.themeName, GetParam().expected.themeName);
    EXPECT_EQ(got.eventSounds, GetParam().expected.eventSounds);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadGtkSettingsIni,
    testing::Values(
        IniCase{"Both", "[Settings]\ngtk-sound-theme-name=ocean\ngtk-enable-event-sounds=false\n",
                OceanSilent},
        // As KDE's GTK bridge writes it: other settings around, spaces at the '='.
        IniCase{"AmongOthers",
                "[Settings]\ngtk-theme-name=Breeze\ngtk-sound-theme-name = ocean\n"
                "gtk-enable-event-sounds = 0\ngtk-font-name=Noto Sans,  10\n",
                OceanSilent},
        IniCase{"CommentsAndBlankLines",
                "# written by hand\n\n  [Settings]  \n   # theme\ngtk-sound-theme-name=ocean\n",
                Ocean},
        IniCase{"WindowsLineEnds", "[Settings]\r\ngtk-sound-theme-name=ocean\r\n", Ocean},
        IniCase{"NoFinalLineEnd", "[Settings]\ngtk-enable-event-sounds=true", {std::nullopt, true}},
        IniCase{"UnderscoresForDashes",
                "[Settings]\ngtk_enable_event_sounds=1\n",
                {std::nullopt, true}},
        IniCase{"LatestLineCounts",
                "[Settings]\ngtk-sound-theme-name=first\ngtk-sound-theme-name=ocean\n", Ocean},
        IniCase{"RefusedLatestLineCountsForNothing",
                "[Settings]\ngtk-enable-event-sounds=false\ngtk-enable-event-sounds=off\n",
                Nothing},
        IniCase{"GroupSplitInTwo",
                "[Settings]\ngtk-sound-theme-name=ocean\n[Other]\ngtk-enable-event-sounds=0\n"
                "[Settings]\ngtk-enable-event-sounds=false\n",
                OceanSilent},
        IniCase{"EscapedSpaces",
                "[Settings]\ngtk-sound-theme-name=\\socean\\s\n",
                {" ocean ", std::nullopt}},
        IniCase{"EmptyTheme", "[Settings]\ngtk-sound-theme-name=\n", {"", std::nullopt}},
        IniCase{"Empty", "", Nothing},
        IniCase{"OtherGroupOnly", "[Other]\ngtk-sound-theme-name=ocean\n", Nothing},
        IniCase{"LocalisedKeyIsAnotherKey", "[Settings]\ngtk-sound-theme-name[de]=ocean\n",
                Nothing},
        IniCase{"NoSection", "gtk-sound-theme-name=ocean\ngtk-enable-event-sounds=false\n",
                Nothing},
        IniCase{"KeyBeforeTheSection",
                "gtk-enable-event-sounds=false\n[Settings]\ngtk-sound-theme-name=ocean\n", Nothing},
        IniCase{"LineThatIsNoKey", "[Settings]\ngtk-sound-theme-name=ocean\nocean\n", Nothing},
        IniCase{"UnclosedGroup", "[Settings\ngtk-sound-theme-name=ocean\n", Nothing},
        IniCase{"TextAfterTheGroup", "[Settings] x\ngtk-sound-theme-name=ocean\n", Nothing},
        IniCase{"EmptyKey", "[Settings]\n=ocean\ngtk-sound-theme-name=ocean\n", Nothing},
        IniCase{"NamesNotUtf8", "[Settings]\ngtk-sound-theme-name=ocean\n\xff\xfe=1\n", Nothing},
        IniCase{"BadBoolean",
                "[Settings]\ngtk-sound-theme-name=ocean\ngtk-enable-event-sounds=no\n", Ocean},
        IniCase{"BooleanWithCapitals", "[Settings]\ngtk-enable-event-sounds=False\n", Nothing},
        IniCase{"BadEscape",
                "[Settings]\ngtk-sound-theme-name=oc\\ean\ngtk-enable-event-sounds=0\n",
                {std::nullopt, false}},
        IniCase{"ValueNotUtf8", "[Settings]\ngtk-sound-theme-name=oc\xc3\x28n\n", Nothing},
        IniCase{"HugeFile",
                "[Settings]\ngtk-sound-theme-name=ocean\n" +
                    std::string(Sound::MaxSettingsIniSize, '#'),
                Nothing}),
    [](const testing::TestParamInfo<IniCase>& info) { return std::string(info.param.name); });

TEST(ReadGtkSettingsIniGarbage, NamesNothingAndNeverCrashes) {
    std::mt19937 random(15);
    for (int round = 0; round < 200; ++round) {
        std::string text(random() % 4096, '\0');
        for (char& c : text) {
            c = static_cast<char>(random());
        }
        // Garbage has a line that is no key somewhere, which makes GTK refuse the whole file.
        text = "[Settings]\ngtk-sound-theme-name=ocean\n" + text + "\n\x01\n";
        EXPECT_EQ(Sound::ReadGtkSettingsIni(text), Nothing) << round;
    }
}

TEST(SettingsIniFiles, UserFolderThenEachConfigFolderThenGtksOwn) {
    EXPECT_EQ(Sound::SettingsIniFiles("/c", "/h", "/a::/b"),
              (std::vector<std::string>{"/c/gtk-3.0/settings.ini", "/a/gtk-3.0/settings.ini",
                                        "/b/gtk-3.0/settings.ini", "/etc/gtk-3.0/settings.ini"}));
    EXPECT_EQ(
        Sound::SettingsIniFiles("", "/h", nullptr),
        (std::vector<std::string>{"/h/.config/gtk-3.0/settings.ini",
                                  "/etc/xdg/gtk-3.0/settings.ini", "/etc/gtk-3.0/settings.ini"}));
    EXPECT_EQ(
        Sound::SettingsIniFiles(nullptr, nullptr, ""),
        (std::vector<std::string>{"/etc/xdg/gtk-3.0/settings.ini", "/etc/gtk-3.0/settings.ini"}));
}

class SettingsIniFolders : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quorvane-settings-ini.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        top_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(top_); }

    std::string Write(const std::string& folder, const std::string& text) {
        const auto path = top_ / folder / "settings.ini";
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string Missing() const { return top_ / "missing" / "settings.ini"; }

    std::filesystem::path top_;
};

TEST_F(SettingsIniFolders, EachSettingComesFromTheFirstFileThatNamesIt) {
    const auto user = Write("user", "[Settings]\ngtk-enable-event-sounds=false\n");
    const auto broken = Write("broken", "gtk-sound-theme-name=broken\n");
    const auto system = Write("system", "[Settings]\ngtk-sound-theme-name=ocean\n"
                                        "gtk-enable-event-sounds=true\n");
    const auto last = Write("last", "[Settings]\ngtk-sound-theme-name=last\n");
    EXPECT_EQ(Sound::ReadSettingsIniFiles({Missing(), user, broken, system, last}), OceanSilent);
    EXPECT_EQ(Sound::ReadSettingsIniFiles({Missing()}), Nothing);
}

TEST_F(SettingsIniFolders, AHugeFileIsNotRead) {
    const auto huge = Write("huge", "[Settings]\ngtk-sound-theme-name=huge\n" +
                                        std::string(4 * Sound::MaxSettingsIniSize, '#'));
    const auto next = Write("next", "[Settings]\ngtk-sound-theme-name=ocean\n");
    EXPECT_EQ(Sound::ReadSettingsIniFiles({huge, next}), Ocean);
}

TEST_F(SettingsIniFolders, AFolderInPlaceOfTheFileNamesNothing) {
    std::filesystem::create_directories(top_ / "folder" / "settings.ini");
    EXPECT_EQ(Sound::ReadSettingsIniFiles({(top_ / "folder" / "settings.ini").string()}), Nothing);
}

} // namespace
