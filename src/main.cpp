#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/standard_streams.hpp"
#include "report/mollier_chart.hpp"
#include "report/saturation_table.hpp"

namespace {

// Flushes standard output; returns 0 if everything written to it arrived, or
// an errno: `earlier` where a write failed before and only the stream's error
// flag tells.
int standard_output_error(bool stdout_closed, int earlier) {
  if (stdout_closed) return EBADF;
  if (std::fflush(stdout) != 0) return errno;
  if (std::ferror(stdout) != 0) return earlier;
  return 0;
}

void report_failure(const char* what, const char* reason) {
  std::fprintf(stderr, "vdw-thermo: %s: %s\n", what, reason);
}

}  // namespace

int main() {
  const bool stdout_closed = vdw::hold_closed_standard_streams();
  int status = 0;

  errno = 0;
  vdw::print_saturation_table();
  // The table goes out before the chart is made, so that a run ended while it
  // writes the chart keeps it. A failed write leaves only the stream's error
  // flag, and errno its reason until the chart's system calls change it.
  const int table_error = standard_output_error(stdout_closed, errno != 0 ? errno : EIO);
  if (const std::string error = vdw::write_mollier_chart(); !error.empty()) {
    report_failure("cannot write Mollier.csv", error.c_str());
    status = 1;
  }
  // Reported at the end: a failing standard output does not keep the chart
  // from being written.
  const int error = table_error != 0 ? table_error : standard_output_error(stdout_closed, EIO);
  if (error != 0) {
    report_failure("write error", std::strerror(error));
    status = 1;
  }
  return status;
}
