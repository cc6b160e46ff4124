// Numbers as the command line and its input files write them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vdw::cli {

// Reads all of `text` as a finite number, in the C locale's notation whatever
// the user's locale: "0.6", "6e-1", "+0.6"; not "0.6x", "nan", "inf", " 0.6".
// Returns nothing, or what is wrong with it: "" for no number, a reason for
// one that no double holds ("1e400", "1e-400"). A zero comes back as +0, so
// that "-0" is echoed as the 0 that it means.
std::optional<std::string> number_error(std::string_view text, double& value);

}  // namespace vdw::cli
