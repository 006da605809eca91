#include "SoundTypes.h"

#include <cstddef>
#include <optional>
#include <utility>

namespace {

constexpr std::size_t DigitCount = 8;

// Length in bytes of the UTF-8 character that starts the text. An ill-formed sequence counts as
// far as it is a valid beginning (its maximal subpart, which decoders replace as one), so an
// overlong or surrogate form is not taken as one character and the rest is never skipped blindly.
std::size_t FirstCharacterLength(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t declared = 1;
    unsigned char secondLowest = 0x80;
    unsigned char secondHighest = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        declared = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        declared = 3;
        secondLowest = lead == 0xE0 ? 0xA0 : 0x80;
        secondHighest = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        declared = 4;
        secondLowest = lead == 0xF0 ? 0x90 : 0x80;
        secondHighest = lead == 0xF4 ? 0x8F : 0xBF;
    }
    std::size_t length = 1;
    while (length < declared && length < text.size()) {
        const auto next = static_cast<unsigned char>(text[length]);
        const bool continues =
            length == 1 ? next >= secondLowest && next <= secondHighest : (next & 0xC0u) == 0x80u;
        if (!continues) {
            break;
        }
        ++length;
    }
    return length;
}

std::optional<std::uint8_t> HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<std::uint8_t>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<std::uint8_t>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<std::uint8_t>(c - 'A' + 10);
    }
    return std::nullopt;
}

// Fills the buffer front to back from pairs of digits, stopping at the first pair that is
// incomplete or not hex; the bytes it does not reach stay as they were.
void ConvertHexPairs(std::string_view digits, std::span<std::uint8_t, 4> bytes) {
    for (std::size_t i = 0; i < bytes.size() && 2 * i + 1 < digits.size(); ++i) {
        const auto high = HexDigitValue(digits[2 * i]);
        const auto low = HexDigitValue(digits[2 * i + 1]);
        if (!high || !low) {
            return;
        }
        bytes[i] = static_cast<std::uint8_t>(*high << 4 | *low);
    }
}

} // namespace

void ReverseByteOrder(std::span<std::uint8_t, 4> bytes) {
    std::swap(bytes[0], bytes[3]);
    std::swap(bytes[1], bytes[2]);
}

std::uint32_t BeepTypeFromValueText(std::string_view valueText) {
    // Any digit after the first non-ASCII byte stops the conversion, so counting the part's
    // eight characters in bytes gives the same result as counting them in characters.
    const auto digits = valueText.substr(FirstCharacterLength(valueText)).substr(0, DigitCount);

    std::array<std::uint8_t, 4> bytes{};
    ConvertHexPairs(digits, bytes);
    ReverseByteOrder(bytes);

    // The buffer is read as a little-endian number, whatever the machine's own byte order.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}
