/*
 * Writes a whole report with one fwrite and returns any failure as an errno value.
 */
#include "report/text_output.hpp"

#include <cerrno>

namespace vdw {

int write_text(std::FILE* out, std::string_view text) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), out) == text.size()) return 0;
  return errno != 0 ? errno : EIO;
}

}  // namespace vdw
