/*
 * Parses the text of a settings.ini file and picks out the sound theme's name and the event sounds
 * switch. One pass goes line by line, tracking whether a group has begun and whether it is
 * [Settings]. A malformed line in any group voids the whole text, including values already read,
 * while a bad value clears only its own setting. The helpers trim, undo escapes and check UTF-8
 * for that pass.
 */
#include "GtkSettingsIni.h"

#include <optional>
#include <string>

namespace Sound {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view TrimStart(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Decodes each sequence into its code point, as the length and the bits of the bytes alone don't
// rule out every invalid form. Empty text passes.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t point = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            point = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07u;
        } else {
            // A stray continuation byte (0x80 to 0xBF), 0xC0 or 0xC1, which could begin only
            // overlong forms, or a lead above 0xF4.
            return false;
        }
        // The sequence is cut off by the end of the text; without this check the loop below would
        // read past it.
        if (text.size() - i < length) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) {
                return false;
            }
            // Each continuation byte adds six bits: for C3 A9 the lead gives 3, and (3 << 6) |
            // 0x29 is 0xE9.
            point = (point << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and points past the last plane are not UTF-8.
        const std::uint32_t least = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
        if (point < least || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) {
            return false;
        }
        i += length;
    }
    return true;
}

// A key file's string value with its escapes undone; nothing for an escape GTK refuses.
std::optional<std::string> StringValue(std::string_view value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            text += value[i];
            continue;
        }
        // A backslash at the very end has nothing to escape, so the value is refused.
        if (++i == value.size()) {
            return std::nullopt;
        }
        switch (value[i]) {
        case 's':
            text += ' ';
            break;
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        case '\\':
            text += '\\';
            break;
        default:
            return std::nullopt;
        }
    }
    if (!IsUtf8(text)) {
        return std::nullopt;
    }
    return text;
}

// Accepts only these four lowercase spellings; anything else is no value, not false.
std::optional<bool> BooleanValue(std::string_view value) {
    value = TrimEnd(value);
    if (value == "true" || value == "1") {
        return true;
    }
    if (value == "false" || value == "0") {
        return false;
    }
    return std::nullopt;
}

// GTK finds a setting by its property name, in which '_' and '-' are the same.
bool SameSettingName(std::string_view key, std::string_view name) {
    if (key.size() != name.size()) {
        return false;
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
        // The match works one way: '_' in the key stands for '-' in the name, so the name must be
        // given with '-'.
        if (key[i] != name[i] && !(key[i] == '_' && name[i] == '-')) {
            return false;
        }
    }
    return true;
}

bool IsGroupName(std::string_view name) {
    for (const char c : name) {
        if (c == '[' || c == ']' || static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return !name.empty() && IsUtf8(name);
}

} // namespace

NamedSoundSettings ReadGtkSettingsIni(std::string_view text) {
    if (text.size() > MaxSettingsIniSize) {
        return {};
    }
    NamedSoundSettings named;
    bool inGroup = false;
    bool inSettings = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline: the whole rest is then taken, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        line = TrimStart(line);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            const std::string_view closed = TrimEnd(line);
            // A lone "[" fails the first test, so the size is at least 2 when 2 is taken from it.
            // "[]" fails as an empty name.
            if (closed.back() != ']' || !IsGroupName(closed.substr(1, closed.size() - 2))) {
                return {};
            }
            inGroup = true;
            // Compared exactly, case included. A later [Settings] group adds to what an earlier
            // one gave.
            inSettings = closed == "[Settings]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            return {};
        }
        const std::string_view key = TrimEnd(line.substr(0, equals));
        if (!inGroup || key.empty() || !IsUtf8(key)) {
            return {};
        }
        // Tested only after the line's form, so that a broken line in another group still voids
        // the text.
        if (!inSettings) {
            continue;
        }
        // The latest line of a key is the one that counts, as a refused value counts for
        // nothing.
        const std::string_view value = TrimStart(line.substr(equals + 1));
        if (SameSettingName(key, "gtk-sound-theme-name")) {
            // Trimmed before the escapes are undone, so a trailing space written as \s survives:
            // "Foo\s " becomes "Foo ".
            if (auto theme = StringValue(TrimEnd(value))) {
                named.themeName = std::move(theme);
            } else {
                named.themeName.reset();
            }
        } else if (SameSettingName(key, "gtk-enable-event-sounds")) {
            named.eventSounds = BooleanValue(value);
        }
    }
    return named;
}

} // namespace Sound
