#pragma once
#include <string>
#include <string_view>

namespace eng {

// True when text is well-formed UTF-8: no stray continuation bytes, no
// truncated or overlong sequences, no surrogates, nothing above U+10FFFF.
[[nodiscard]] bool IsValidUtf8(std::string_view text);

// The text with each byte that is not part of a well-formed sequence replaced
// by the four characters "\xNN" (upper-case hex), so text from a file or a
// command line can go into a log line or a JSON dump. Valid text is returned
// unchanged.
[[nodiscard]] std::string ValidUtf8(std::string_view text);

}  // namespace eng
