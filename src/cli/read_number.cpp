/*
 * Parses whole strings as finite doubles with from_chars, which ignores the locale.
 */
#include "cli/read_number.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace vdw::cli {

std::optional<std::string> number_error(std::string_view text, double& value) {
  // from_chars takes no '+', so one is dropped; a lone "+" or "+-" keeps it and fails.
  if (text.starts_with('+') && text.size() > 1 && text[1] != '-') text.remove_prefix(1);
  double read = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  if (end != text.data() + text.size()) return "";
  if (error == std::errc::result_out_of_range) return ": out of the range of a double";
  if (error != std::errc() || !std::isfinite(read)) return "";
  // Adding 0.0 turns -0 into +0.
  value = read + 0.0;
  return std::nullopt;
}

}  // namespace vdw::cli
