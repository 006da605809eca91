#include "DesktopSoundSettings.h"

#include <string_view>

namespace Sound {
namespace {

// Reads the XSETTINGS wire format: a header, then each setting's type, name and value, every
// part padded to four bytes, numbers in the byte order the header names.
class Reader {
public:
    Reader(std::span<const std::uint8_t> data, bool bigEndian)
        : data_(data), bigEndian_(bigEndian) {}

    bool Skip(std::size_t count) {
        if (data_.size() - position_ < count) {
            return false;
        }
        position_ += count;
        return true;
    }

    bool Number(std::size_t size, std::uint32_t& value) {
        if (data_.size() - position_ < size) {
            return false;
        }
        value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const std::size_t byte = bigEndian_ ? i : size - 1 - i;
            value = (value << 8) | data_[position_ + byte];
        }
        position_ += size;
        return true;
    }

    // A text of the given length, then padding to the next multiple of four.
    bool Text(std::size_t length, std::string_view& text) {
        const std::size_t padded = (length + 3) / 4 * 4;
        if (length > padded || data_.size() - position_ < padded) {
            return false;
        }
        text = {reinterpret_cast<const char*>(data_.data() + position_), length};
        position_ += padded;
        return true;
    }

private:
    std::span<const std::uint8_t> data_;
    bool bigEndian_;
    std::size_t position_ = 0;
};

enum SettingType : std::uint32_t { Integer = 0, String = 1, Color = 2 };

} // namespace

bool ReadXSettings(std::span<const std::uint8_t> data, NamedSoundSettings& settings) {
    if (data.empty()) {
        return false;
    }
    Reader reader(data, data[0] != 0);
    std::uint32_t count = 0;
    if (!reader.Skip(4 + 4) || !reader.Number(4, count)) {
        return false;
    }
    NamedSoundSettings found = settings;
    for (std::uint32_t setting = 0; setting < count; ++setting) {
        std::uint32_t type = 0;
        std::uint32_t nameLength = 0;
        std::string_view name;
        if (!reader.Number(1, type) || !reader.Skip(1) || !reader.Number(2, nameLength) ||
            !reader.Text(nameLength, name) || !reader.Skip(4)) {
            return false;
        }
        switch (type) {
        case Integer: {
            std::uint32_t value = 0;
            if (!reader.Number(4, value)) {
                return false;
            }
            if (name == "Net/EnableEventSounds") {
                found.eventSounds = value != 0;
            }
            break;
        }
        case String: {
            std::uint32_t length = 0;
            std::string_view value;
            if (!reader.Number(4, length) || !reader.Text(length, value)) {
                return false;
            }
            // An empty name is a name too: GTK then plays the default theme, whatever a
            // settings file names.
            if (name == "Net/SoundThemeName") {
                found.themeName = std::string(value);
            }
            break;
        }
        case Color:
            if (!reader.Skip(8)) {
                return false;
            }
            break;
        default:
            return false;
        }
    }
    settings = found;
    return true;
}

} // namespace Sound
