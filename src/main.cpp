#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/standard_streams.hpp"
#include "report/mollier_chart.hpp"
#include "report/saturation_table.hpp"

namespace {

// Flushes standard output; returns 0 if everything written to it arrived, or an errno.
int standard_output_error(bool stdout_closed) {
  if (stdout_closed) return EBADF;
  if (std::fflush(stdout) != 0) return errno;
  if (std::ferror(stdout) != 0) return EIO;  // failed earlier; the reason is gone
  return 0;
}

void report_failure(const char* what, const char* reason) {
  std::fprintf(stderr, "vdw-thermo: %s: %s\n", what, reason);
}

}  // namespace

int main() {
  const bool stdout_closed = vdw::hold_closed_standard_streams();
  int status = 0;

  vdw::print_saturation_table();
  if (const std::string error = vdw::write_mollier_chart(); !error.empty()) {
    report_failure("cannot write Mollier.csv", error.c_str());
    status = 1;
  }
  // Checked once, at the end, so that a failing standard output does not
  // keep the chart from being written.
  if (const int error = standard_output_error(stdout_closed); error != 0) {
    report_failure("write error", std::strerror(error));
    status = 1;
  }
  return status;
}
