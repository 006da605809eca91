// The one crossing between the program's UTF-8 texts and the UTF-16 of the wide Win32 API.
#pragma once

#include <string>
#include <string_view>

namespace Win32Backend {

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

} // namespace Win32Backend
