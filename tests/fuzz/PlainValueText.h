// A second decoder of value texts, written step by step from the decoding rule and kept
// deliberately naive, so that the fuzz target can compare the real one against it.
#pragma once

#include <cstdint>
#include <string_view>

std::uint32_t PlainBeepTypeFromValueText(std::string_view valueText);
