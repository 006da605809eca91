#include "platform/sound/canberra/DefaultThemeFiles.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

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
    const std::string dirs = Folder("none") + ":" + Folder("third") + ":" + Folder("second");
    EXPECT_EQ(Sound::DefaultThemeFile("bell", dirs.c_str()), third);
    EXPECT_EQ(Sound::DefaultThemeFile("dialog-error", dirs.c_str()), std::nullopt);
}

TEST_F(DefaultThemeFiles, OnlyARegularFileIsASound) {
    // A FIFO would block whoever opens it, a folder is no sound: the next folder's file wins.
    ASSERT_EQ(mkfifo(SoundPath("fifo", "bell").c_str(), 0600), 0);
    fs::create_directories(SoundPath("folder", "bell"));
    const std::string good = MakeSound("good", "bell");
    const std::string dirs = Folder("fifo") + ":" + Folder("folder") + ":" + Folder("good");
    EXPECT_EQ(Sound::DefaultThemeFile("bell", dirs.c_str()), good);
}

TEST_F(DefaultThemeFiles, RelativeAndEmptyFoldersAreIgnored) {
    const std::string good = MakeSound("good", "bell");
    const std::string dirs = "relative/share::" + Folder("good");
    EXPECT_EQ(Sound::DefaultThemeFile("bell", dirs.c_str()), good);
}

TEST_F(DefaultThemeFiles, WithoutFoldersTheStandardOnesAreSearched) {
    // Whatever the machine has there: the same answer as naming the standard folders.
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_EQ(Sound::DefaultThemeFile("bell", unset),
                  Sound::DefaultThemeFile("bell", "/usr/local/share:/usr/share"));
    }
}

} // namespace
