// Runs of the built program through /bin/sh: POSIX only.
#pragma once

#include <filesystem>
#include <string>

#include "support/files.hpp"
#include "support/temp_dir.hpp"

namespace vdw::test {

// Whether the tests, and so the program, are built with AddressSanitizer,
// which needs /proc to start, reserves terabytes of address space, and whose
// leak checker fails a process whose real and effective users differ (it may
// not read its own environment to be told otherwise).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
inline constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
inline constexpr bool kSanitized = false;
#endif

struct ProgramRun {
  int exit_status = -1;  // -1 when the program did not exit normally
  int signal = 0;        // the signal that ended it, where one did
  std::string out;
  std::string err;
};

// Runs the shell script `script` with /bin/sh in `workdir`, where "$VDW" names
// the built program, and returns what it wrote to standard output and
// standard error (captured outside `workdir`) and its exit status.
ProgramRun run_in(const std::filesystem::path& workdir, const std::string& script = "\"$VDW\"");

// A copy of the built program in a folder of its own that every user may
// enter and run it from, wherever the build is (a clone in a 0700 folder, a
// home folder closed to others): for the runs as another user. Made once per
// test program, removed at its end.
const std::filesystem::path& program_for_all_users();

// Runs the program in `workdir` with standard output on a pipe whose read end
// is already closed, SIGPIPE at its default action; returns how it ended and
// what it wrote to standard error.
ProgramRun run_into_closed_pipe(const std::filesystem::path& workdir);

// A plain run of the program in a fresh directory, and the chart it wrote
// there: what the other runs are compared with. Made once per test program.
struct GoodRun {
  TempDir dir;
  ProgramRun run = run_in(dir.path());
  std::string chart = read_file(dir.path() / "Mollier.csv");
};
const GoodRun& good_run();

}  // namespace vdw::test
