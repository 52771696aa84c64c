#pragma once
#include <string>
#include <string_view>

namespace eng {

// Text from outside (files, the command line, the store) may hold any bytes;
// the log and the state dump hold only UTF-8.
[[nodiscard]] bool IsValidUtf8(std::string_view text);
// text with every byte that is not part of a well-formed UTF-8 sequence
// written as "\xNN" (upper-case hex); valid text comes back unchanged.
[[nodiscard]] std::string ValidUtf8(std::string_view text);

}  // namespace eng
