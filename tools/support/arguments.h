// Numbers from a tool's command line. A text counts only when all of it is the number and
// the number lies in range, so that "1abc", " 1", "nan" or a value past the type's range is
// refused instead of being read as something else.
#pragma once

#include <optional>
#include <string_view>

// A whole number from least to most.
std::optional<long long> parseWholeNumber(std::string_view text, long long least, long long most);

// A finite number of seconds above 0 and at most `most`.
std::optional<double> parseSeconds(std::string_view text, double most);
