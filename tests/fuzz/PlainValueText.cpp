#include "PlainValueText.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace {

bool IsContinuation(unsigned char byte, unsigned char lowest = 0x80, unsigned char highest = 0xBF) {
    return byte >= lowest && byte <= highest;
}

// Bytes in the character that starts the text, by the table of well-formed UTF-8 sequences.
// An ill-formed sequence is one character as far as it is a valid beginning (its maximal
// subpart), and a byte that can begin nothing is a character of its own.
std::size_t CharacterLength(std::string_view text) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    std::size_t length = 1;
    unsigned char lowest = 0x80;
    unsigned char highest = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead == 0xE0) {
        length = 3;
        lowest = 0xA0;
    } else if (lead == 0xED) {
        length = 3;
        highest = 0x9F;
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        length = 3;
    } else if (lead == 0xF0) {
        length = 4;
        lowest = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        length = 4;
    } else if (lead == 0xF4) {
        length = 4;
        highest = 0x8F;
    }
    if (length == 1) {
        return 1;
    }
    if (text.size() < 2 || !IsContinuation(at(1), lowest, highest)) {
        return 1;
    }
    std::size_t taken = 2;
    while (taken < length && taken < text.size() && IsContinuation(at(taken))) {
        ++taken;
    }
    return taken;
}

std::vector<std::string_view> SplitIntoCharacters(std::string_view text) {
    std::vector<std::string_view> characters;
    while (!text.empty()) {
        const std::size_t length = CharacterLength(text);
        characters.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return characters;
}

// -1 for anything that is not one of the 22 hex digit characters.
int HexValue(std::string_view character) {
    if (character.size() != 1) {
        return -1;
    }
    const std::string_view lower = "0123456789abcdef";
    const std::string_view upper = "0123456789ABCDEF";
    for (std::size_t i = 0; i < 16; ++i) {
        if (character[0] == lower[i] || character[0] == upper[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

std::uint32_t PlainBeepTypeFromValueText(std::string_view valueText) {
    const std::vector<std::string_view> characters = SplitIntoCharacters(valueText);

    // Step 1: characters 2 to 9, counting from 1.
    std::vector<std::string_view> part;
    for (std::size_t position = 2; position <= 9 && position <= characters.size(); ++position) {
        part.push_back(characters[position - 1]);
    }

    // Steps 2 and 3.
    unsigned buffer[4] = {0, 0, 0, 0};
    for (std::size_t byte = 0; byte < 4; ++byte) {
        const std::size_t first = 2 * byte;
        const std::size_t second = first + 1;
        if (second >= part.size()) {
            break;
        }
        const int high = HexValue(part[first]);
        const int low = HexValue(part[second]);
        if (high < 0 || low < 0) {
            break;
        }
        buffer[byte] = static_cast<unsigned>(high * 16 + low);
    }

    // Step 4.
    unsigned swap = buffer[0];
    buffer[0] = buffer[3];
    buffer[3] = swap;
    swap = buffer[1];
    buffer[1] = buffer[2];
    buffer[2] = swap;

    // Step 5.
    return buffer[0] + buffer[1] * 256u + buffer[2] * 65536u + buffer[3] * 16777216u;
}
