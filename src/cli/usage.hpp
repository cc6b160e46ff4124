// What --help and --version print.
#pragma once

#include <string>
#include <string_view>

namespace vdw::cli {

// The usage of `command` ("table", "state", "chart"), or of the program for
// "". The state command's lists the model's pairs (PAIRS).
std::string help_text(std::string_view command);

// The program's name and version, then its licence and warranty.
std::string version_text();

}  // namespace vdw::cli
