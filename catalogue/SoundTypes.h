// The six beep types the program offers, and how a row's value text becomes a beep type.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// One line of the list: the constant's name and its texts (value text first), all UTF-8.
struct SoundTypeRow {
    std::string_view Caption;
    std::span<const std::string_view> SubItems;
};

extern const std::array<SoundTypeRow, 6> SoundTypeRows;

// Reads the up to eight hex digits after the first character as one number, most significant
// digit first. Never fails: a short or malformed text yields what its leading pairs spell.
std::uint32_t BeepTypeFromValueText(std::string_view valueText);

void ReverseByteOrder(std::span<std::uint8_t, 4> bytes);

// Asks the system to play the beep the value text names; returns as soon as it has asked.
void BeepForValueText(std::string_view valueText);
