/*
 * Checks the parsing of the binary property in which an X settings manager publishes its settings.
 * XSettingsData assembles such a property from chained calls: each adds one record and brings the
 * count in the header up to date, so Bytes can be taken after any of them. The tests pass the
 * bytes to ReadXSettings and compare the optional fields it fills, for whole data, truncated data
 * and samples read from files.
 */
#include "platform/sound/canberra/DesktopSoundSettings.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Builds a manager's _XSETTINGS_SETTINGS data in either byte order.
class XSettingsData {
public:
    explicit XSettingsData(bool bigEndian) : bigEndian_(bigEndian) {
        // The header takes 12 bytes: the byte order mark, three bytes of padding, the serial at
        // offset 4 and the count at offset 8. Counted relies on that last offset.
        bytes_ = {static_cast<std::uint8_t>(bigEndian ? 1 : 0), 0, 0, 0};
        Number(4, 7); // serial
        Number(4, 0); // count, filled in by Add
    }

    XSettingsData& Integer(const std::string& name, std::uint32_t value) {
        Header(0, name);
        Number(4, value);
        return Counted();
    }

    XSettingsData& String(const std::string& name, const std::string& value) {
        Header(1, name);
        // The length is that of the text without its padding: "ocean" is stored as 5, followed by
        // its five bytes and three zeros.
        Number(4, static_cast<std::uint32_t>(value.size()));
        Padded(value);
        return Counted();
    }

    XSettingsData& Color(const std::string& name) {
        Header(2, name);
        // A colour is four 16-bit channels. A reader has to step over exactly these 8 bytes to
        // find the next record.
        bytes_.insert(bytes_.end(), 8, 0xff);
        return Counted();
    }

    std::vector<std::uint8_t> Bytes() const { return bytes_; }

private:
    void Number(std::size_t size, std::uint32_t value) {
        for (std::size_t i = 0; i < size; ++i) {
            // Picks which byte of the value goes out next. For 98304, or 0x00018000, big endian
            // writes 00 01 80 00 and little endian 00 80 01 00.
            const std::size_t shift = 8 * (bigEndian_ ? size - 1 - i : i);
            bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }
    void Padded(const std::string& text) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        // Fills up to a multiple of four. A length of 5 gives 3 zeros; a length of 8 gives 4 % 4,
        // so the outer remainder prevents four needless bytes.
        bytes_.insert(bytes_.end(), (4 - text.size() % 4) % 4, 0);
    }
    void Header(std::uint8_t type, const std::string& name) {
        bytes_.push_back(type);
        bytes_.push_back(0);
        // The name's length takes only two bytes, unlike the four used for a string value's
        // length.
        Number(2, static_cast<std::uint32_t>(name.size()));
        Padded(name);
        Number(4, 3); // last change serial
    }
    XSettingsData& Counted() {
        ++count_;
        const std::size_t at = 8;
        for (std::size_t i = 0; i < 4; ++i) {
            const std::size_t shift = 8 * (bigEndian_ ? 3 - i : i);
            // Overwrites the count in place, in the same byte order as Number, instead of
            // appending.
            bytes_[at + i] = static_cast<std::uint8_t>(count_ >> shift);
        }
        return *this;
    }

    bool bigEndian_;
    std::uint32_t count_ = 0;
    std::vector<std::uint8_t> bytes_;
};

TEST(ReadXSettings, FindsTheSoundSettingsAmongOthersInEitherByteOrder) {
    for (const bool bigEndian : {false, true}) {
        // The builder is a temporary that ends with this statement; Bytes returns a copy, so the
        // data outlives it.
        const auto data = XSettingsData(bigEndian)
                              .String("Net/ThemeName", "Adwaita")
                              .Color("Gtk/Color")
                              .Integer("Net/EnableEventSounds", 0)
                              .String("Net/SoundThemeName", "ocean")
                              .Integer("Xft/DPI", 98304)
                              .Bytes();
        Sound::NamedSoundSettings settings;
        ASSERT_TRUE(Sound::ReadXSettings(data, settings)) << "big endian " << bigEndian;
        // Records of all three types surround the wanted ones, so a wrong size for any before them
        // would misplace what follows.
        EXPECT_EQ(settings.themeName, "ocean");
        EXPECT_EQ(settings.eventSounds, false);
    }
}

TEST(ReadXSettings, LeavesWhatTheManagerDoesNotNameUnnamed) {
    const auto data = XSettingsData(false).String("Net/ThemeName", "Adwaita").Bytes();
    Sound::NamedSoundSettings settings;
    ASSERT_TRUE(Sound::ReadXSettings(data, settings));
    // Valid data without either setting is a success that leaves both fields unset, not a failure.
    EXPECT_EQ(settings, Sound::NamedSoundSettings{});
}

TEST(ReadXSettings, AnEmptyThemeNameIsNamed) {
    const auto data = XSettingsData(false).String("Net/SoundThemeName", "").Bytes();
    // Starting from "ocean" shows that the empty name is really written over the old value and not
    // skipped.
    Sound::NamedSoundSettings settings{"ocean", std::nullopt};
    ASSERT_TRUE(Sound::ReadXSettings(data, settings));
    EXPECT_EQ(settings.themeName, "");
}

TEST(ReadXSettings, RefusesTruncatedDataAtEveryLength) {
    const auto data = XSettingsData(false)
                          .Integer("Net/EnableEventSounds", 0)
                          .String("Net/SoundThemeName", "ocean")
                          .Bytes();
    for (std::size_t length = 0; length < data.size(); ++length) {
        Sound::NamedSoundSettings settings;
        // The count promises two records, so a cut at 48 bytes is refused although the first
        // record is whole. So are cuts at 85 to 87 of the 88 bytes, where only the final padding
        // is short.
        EXPECT_FALSE(Sound::ReadXSettings({data.data(), length}, settings)) << length;
        // A refusal must leave the result untouched, even when the switch had already been read in
        // full before the cut.
        EXPECT_EQ(settings, Sound::NamedSoundSettings{});
    }
}

} // namespace

namespace {

std::vector<std::uint8_t> Published(const std::string& name) {
    std::ifstream file(std::string(QUORVANE_XSETTINGS_SAMPLES) + "/" + name, std::ios::binary);
    // Stream buffer iterators take every byte as it is, without skipping whitespace. A file that
    // cannot be opened gives an empty vector, which the test rules out before parsing.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// What xsettingsd itself published on an X display, as the fuzzer's seeds keep it.
TEST(ReadXSettings, ReadsWhatARealManagerPublished) {
    const auto gnomeLike = Published("xsettingsd-gnome-like");
    const auto soundOff = Published("xsettingsd-sound-off");
    ASSERT_FALSE(gnomeLike.empty());
    ASSERT_FALSE(soundOff.empty());
    Sound::NamedSoundSettings settings;
    ASSERT_TRUE(Sound::ReadXSettings(gnomeLike, settings));
    EXPECT_EQ(settings, (Sound::NamedSoundSettings{"freedesktop", true}));
    // Cleared so that values from the first sample cannot pass for results of the second.
    settings = {};
    ASSERT_TRUE(Sound::ReadXSettings(soundOff, settings));
    EXPECT_EQ(settings, (Sound::NamedSoundSettings{"ocean", false}));
}

} // namespace
