#include "tools/support/arguments.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

std::optional<long long> parseWholeNumber(const char* text, long long least, long long most) {
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || errno == ERANGE || value < least || value > most) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> parseSeconds(const char* text, double most) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(value) || value <= 0 || value > most) {
    return std::nullopt;
  }
  return value;
}
