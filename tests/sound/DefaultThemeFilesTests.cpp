#include "platform/sound/canberra/DefaultThemeFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Data folders of the test's own, each with the default theme's stereo folder.
class DefaultThemeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quorvane-theme-files.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        top_ = pattern;
    }

    void TearDown() override { fs::remove_all(top_); }

    // The path the event's sound has in the data folder NAME, its folders made.
    std::string SoundPath(const std::string& name, const std::string& eventId) {
        const fs::path folder = top_ / name / "sounds" / "freedesktop" / "stereo";
        fs::create_directories(folder);
        return (folder / (eventId + ".oga")).string();
    }

    std::string MakeSound(const std::string& name, const std::string& eventId) {
        const std::string path = SoundPath(name, eventId);
        std::ofstream(path) << "sound";
        return path;
    }

    std::string Folder(const std::string& name) const { return (top_ / name).string(); }

    fs::path top_;
};

TEST_F(DefaultThemeFiles, TheFirstFolderHoldingTheSoundWins) {
    MakeSound("second", "bell");
    const std::string third = MakeSound("third", "bell");
    const std::vector<std::string> dirs{Folder("none"), Folder("third"), Folder("second")};
    EXPECT_EQ(Sound::DefaultThemeFile("bell", dirs), third);
    EXPECT_EQ(Sound::DefaultThemeFile("dialog-error", dirs), std::nullopt);
}

TEST_F(DefaultThemeFiles, OnlyARegularFileIsASound) {
    // A FIFO would block whoever opens it, a folder is no sound: the next folder's file wins.
    ASSERT_EQ(mkfifo(SoundPath("fifo", "bell").c_str(), 0600), 0);
    fs::create_directories(SoundPath("folder", "bell"));
    const std::string good = MakeSound("good", "bell");
    EXPECT_EQ(Sound::DefaultThemeFile("bell", {Folder("fifo"), Folder("folder"), Folder("good")}),
              good);
}

TEST_F(DefaultThemeFiles, RelativeAndEmptyFoldersAreIgnored) {
    const std::string good = MakeSound("good", "bell");
    EXPECT_EQ(Sound::DefaultThemeFile("bell", {"relative/share", "", Folder("good")}), good);
}

// GLib reads the environment once, at its first question: no other case here asks it for the
// data folders.
TEST_F(DefaultThemeFiles, TheUsersDataFolderComesBeforeTheSystems) {
    const std::string users = MakeSound("user", "bell");
    MakeSound("system", "bell");
    ASSERT_EQ(setenv("XDG_DATA_HOME", Folder("user").c_str(), 1), 0);
    ASSERT_EQ(setenv("XDG_DATA_DIRS", ("relative:" + Folder("system")).c_str(), 1), 0);
    EXPECT_EQ(Sound::DefaultThemeFile("bell"), users);
}

} // namespace
