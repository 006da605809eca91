// How far two colours stand apart, by the contrast ratio of the Web Content Accessibility
// Guidelines: from 1 (the same) to 21 (black on white). Toolkit-free, for backends and tests.
#pragma once

#include <cstdint>

// A colour as 0xRRGGBB in sRGB.
double ContrastRatio(std::uint32_t first, std::uint32_t second);

// The least ratio at which a selected row reads as selected against the rows around it.
inline constexpr double SelectionContrast = 1.3;
