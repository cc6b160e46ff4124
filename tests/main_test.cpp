// How a run ends when its output cannot be written: a message, status 1, and
// no chart lost. Every case works as root too, since none relies on permission bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace vdw {
namespace {

namespace fs = std::filesystem;

using test::entries_of;

constexpr const char* kOldChart = "an older chart\n";

TEST(ProgramFailures, ChartCannotBeWritten) {
  const struct {
    const char* what;
    const char* script;
    const char* reason;
    bool old_chart;  // an earlier Mollier.csv that must survive
    std::set<std::string> left;
  } cases[] = {
      {"Mollier.csv is a directory",
       "mkdir Mollier.csv && \"$VDW\"",
       "Is a directory",
       false,
       {"Mollier.csv"}},
      // A file size limit stops the chart part way; stdout (about 3 kB) still fits.
      {"file size limit",
       "ulimit -f 10 && trap '' XFSZ && \"$VDW\"",
       "File too large",
       true,
       {"Mollier.csv"}},
      {"working directory removed",
       "mkdir gone && cd gone && rmdir ../gone && \"$VDW\"",
       "No such file or directory",
       false,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const test::TempDir dir;
    if (c.old_chart) std::ofstream(dir.path() / "Mollier.csv") << kOldChart;
    const test::ProgramRun run = test::run_in(dir.path(), c.script);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, std::string("vdw-thermo: cannot write Mollier.csv: ") + c.reason + "\n");
    // The table and the announcement were printed before the chart failed.
    EXPECT_EQ(run.out, test::good_run().run.out);
    if (c.old_chart) {
      EXPECT_EQ(test::read_file(dir.path() / "Mollier.csv"), kOldChart);
    }
    EXPECT_EQ(entries_of(dir.path()), c.left) << "no temporary file stays behind";
  }
}

TEST(ProgramFailures, StandardOutputCannotBeWritten) {
  const struct {
    const char* what;
    const char* script;
    const char* reason;
  } cases[] = {
      {"full device", "\"$VDW\" >/dev/full", "No space left on device"},
      // Line by line, every line fails on its own and the final flush has
      // nothing left to fail on: only the stream's error flag tells, and the
      // reason must be kept from the moment it failed. The preload that
      // stdbuf uses trips AddressSanitizer's link-order check.
      {"full device, line buffered",
       "ASAN_OPTIONS=verify_asan_link_order=0 stdbuf -oL \"$VDW\" >/dev/full",
       "No space left on device"},
      // A file opened while descriptor 1 is closed would become standard
      // output and take in the table.
      {"closed", "\"$VDW\" >&-", "Bad file descriptor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const test::TempDir dir;
    const test::ProgramRun run = test::run_in(dir.path(), c.script);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, std::string("vdw-thermo: write error: ") + c.reason + "\n");
    EXPECT_EQ(test::read_file(dir.path() / "Mollier.csv"), test::good_run().chart);
    EXPECT_EQ(entries_of(dir.path()), std::set<std::string>{"Mollier.csv"});
  }
}

// A closed pipe ends the program by SIGPIPE, as it does any filter, with
// nothing said. The read end is closed before the program starts, so its
// first write is sure to meet it.
TEST(ProgramFailures, BrokenPipeEndsBySignalQuietly) {
  const test::TempDir dir;
  const test::ProgramRun run = test::run_into_closed_pipe(dir.path());
  EXPECT_EQ(run.signal, SIGPIPE);
  EXPECT_EQ(run.err, "");
}

// A good run replaces an earlier chart whole.
TEST(ProgramRun, ReplacesEarlierChart) {
  const test::TempDir dir;
  std::ofstream(dir.path() / "Mollier.csv") << kOldChart;
  const test::ProgramRun run = test::run_in(dir.path());
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(test::read_file(dir.path() / "Mollier.csv"), test::good_run().chart);
  EXPECT_EQ(entries_of(dir.path()), std::set<std::string>{"Mollier.csv"});
}

// A new chart gets the permissions that creating a file gives: 0666 less the
// umask. The umasks are chosen so that a wrong base mode (0644, 0600) shows.
TEST(ProgramRun, NewChartHasUmaskPermissions) {
  using fs::perms;
  const struct {
    const char* umask;
    const char* setup;
    perms expected;
  } cases[] = {
      {"002", "",
       perms::owner_read | perms::owner_write | perms::group_read | perms::group_write |
           perms::others_read},
      {"000", "",
       perms::owner_read | perms::owner_write | perms::group_read | perms::group_write |
           perms::others_read | perms::others_write},
      // Created through a dangling link, as opening the link would create it.
      {"002", "ln -s new.csv Mollier.csv; ",
       perms::owner_read | perms::owner_write | perms::group_read | perms::group_write |
           perms::others_read},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setup) + "umask " + c.umask);
    const test::TempDir dir;
    const test::ProgramRun run =
        test::run_in(dir.path(), std::string(c.setup) + "umask " + c.umask + "; \"$VDW\"");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(fs::status(dir.path() / "Mollier.csv").permissions(), c.expected);
  }
}

// A plain run in a fresh folder: the table, the announcement, the chart and
// nothing else, quietly.
TEST(ProgramRun, PlainRunSucceedsQuietly) {
  const test::GoodRun& good = test::good_run();
  EXPECT_EQ(good.run.exit_status, 0);
  EXPECT_EQ(good.run.err, "");
  EXPECT_EQ(std::count(good.run.out.begin(), good.run.out.end(), '\n'), 55);
  EXPECT_TRUE(good.run.out.ends_with("3.2458\ncreating Mollier chart\n"));
  EXPECT_EQ(entries_of(good.dir.path()), std::set<std::string>{"Mollier.csv"});
}

}  // namespace
}  // namespace vdw
