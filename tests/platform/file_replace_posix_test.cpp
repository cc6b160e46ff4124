// How the chart file is replaced, seen from outside as a user would: through
// links, with the old file's permissions and owner, and with nothing left
// behind by a failure or an interruption. Cases that need another user run
// only as root; those that fail or stop system calls need strace.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace vdw {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOldChart = "an older chart\n";
constexpr const char* kChart = "<the chart>";
constexpr const char* kCannotWrite = "vdw-thermo: cannot write Mollier.csv: ";
// The user the unprivileged cases run as, and another one who owns their files.
constexpr const char* kAsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
constexpr uid_t kNobody = 65534;
constexpr uid_t kOtherUser = 1;

using Tree = std::map<std::string, std::string>;

// Everything under `dir`: each name with a file's content (a whole good chart
// shows as kChart), a link's text (the directory's own path in it as $DIR),
// "folder" or "pipe".
Tree tree_of(const fs::path& dir) {
  Tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().lexically_relative(dir).string();
    if (entry.is_symlink()) {
      std::string text = fs::read_symlink(entry.path()).string();
      if (text.starts_with(dir.string())) text.replace(0, dir.string().size(), "$DIR");
      tree[name] = "-> " + text;
    } else if (entry.is_directory()) {
      tree[name] = "folder";
    } else if (entry.is_fifo()) {
      tree[name] = "pipe";
    } else {
      const std::string content = test::read_file(entry.path());
      tree[name] = content == test::good_run().chart ? kChart : content;
    }
  }
  return tree;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

bool strace_available() { return std::system("command -v strace >/dev/null 2>&1") == 0; }

// The program under strace with `options`; the leak checker of a sanitizer
// build cannot work under a tracer.
std::string under_strace(const std::string& options) {
  return "ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null " + options + " \"$VDW\"";
}

// Which call of its kind (1 for the first) each system call on the chart's way
// is, in a run whose trace is `lines`: "openat O_TMPFILE" for the attempt at an
// unnamed file, and "openat", "fchown", "fchmod", "write", "fsync", "linkat",
// "close" and "rename" for the calls that make, fill and place the new file.
// strace picks a call by that number: the loader, the C library and a
// sanitizer's runtime make calls of the same kinds before and after these.
std::map<std::string, int> chart_call_numbers(const std::vector<std::string>& lines) {
  std::map<std::string, int> calls_so_far;
  std::map<std::string, int> numbers;
  std::string chart_fd;  // while the new file is open
  // name(args) = result, padded before the "=" where the call is short
  const std::regex call(R"(([a-z0-9_]+)\((.*)\) *= (\S+).*)");
  for (const std::string& line : lines) {
    std::smatch parts;
    if (!std::regex_match(line, parts, call)) continue;
    const std::string name = parts[1];
    const std::string args = parts[2];
    const std::string result = parts[3];
    const int number = ++calls_so_far[name];
    auto note = [&](const std::string& key) { numbers.try_emplace(key, number); };
    if (name == "openat" && args.find("O_TMPFILE") != std::string::npos) note("openat O_TMPFILE");
    const bool creates =
        args.find("O_TMPFILE") != std::string::npos || args.find("O_EXCL") != std::string::npos;
    if (name == "openat" && creates && !result.starts_with("-")) {
      note("openat");
      chart_fd = result;
    } else if (!chart_fd.empty() && args.substr(0, args.find(',')) == chart_fd) {
      note(name);
      if (name == "close") chart_fd.clear();
    } else if ((name == "linkat" || name == "rename") &&
               args.find("Mollier.csv") != std::string::npos) {
      note(name);
    }
  }
  return numbers;
}

// The chart's system calls (see chart_call_numbers) in a good run over an old
// chart under strace with `options`.
std::map<std::string, int> chart_calls(const std::string& options) {
  const test::TempDir dir;
  const test::TempDir log_dir;
  std::ofstream(dir.path() / "Mollier.csv") << kOldChart;
  const fs::path log = log_dir.path() / "trace";
  const test::ProgramRun run =
      test::run_in(dir.path(), "ASAN_OPTIONS=detect_leaks=0 strace -o " + quoted(log) + " " +
                                   options + " \"$VDW\"");
  EXPECT_EQ(run.exit_status, 0) << run.err;
  std::vector<std::string> lines;
  std::istringstream in(test::read_file(log));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return chart_call_numbers(lines);
}

// The strace option that does `what` ("error=EIO", "signal=SIGHUP") to the
// chart's call `name` (see chart_call_numbers).
std::string inject(const std::map<std::string, int>& calls, const std::string& name,
                   const std::string& what) {
  const auto found = calls.find(name);
  EXPECT_NE(found, calls.end()) << "the chart made no " << name << " call";
  const int number = found == calls.end() ? 1 : found->second;
  return "-e inject=" + name.substr(0, name.find(' ')) + ":" + what +
         ":when=" + std::to_string(number);
}

TEST(ChartFile, GoesThroughSymbolicLinks) {
  const struct {
    const char* what;
    const char* setup;  // run in an empty folder; the program then runs in its "work"
    int status;
    const char* reason;  // for a failure
    Tree after;
  } cases[] = {
      {"link to a file in another folder",
       "mkdir work charts && echo old >charts/vdw.csv && ln -s ../charts/vdw.csv work/Mollier.csv",
       0,
       "",
       {{"work", "folder"},
        {"work/Mollier.csv", "-> ../charts/vdw.csv"},
        {"charts", "folder"},
        {"charts/vdw.csv", kChart}}},
      {"dangling link: its target is created",
       "mkdir work charts && ln -s ../charts/new.csv work/Mollier.csv",
       0,
       "",
       {{"work", "folder"},
        {"work/Mollier.csv", "-> ../charts/new.csv"},
        {"charts", "folder"},
        {"charts/new.csv", kChart}}},
      // Each link's text is relative to its own folder: read from the working
      // folder, the second would name work/archive/vdw.csv.
      {"chain of links",
       "mkdir work links charts links/archive && echo old >links/archive/vdw.csv && "
       "ln -s archive/vdw.csv links/latest.csv && ln -s ../links/latest.csv work/Mollier.csv",
       0,
       "",
       {{"work", "folder"},
        {"work/Mollier.csv", "-> ../links/latest.csv"},
        {"links", "folder"},
        {"links/latest.csv", "-> archive/vdw.csv"},
        {"links/archive", "folder"},
        {"links/archive/vdw.csv", kChart},
        {"charts", "folder"}}},
      {"absolute link",
       "mkdir work charts && echo old >charts/vdw.csv && ln -s \"$PWD/charts/vdw.csv\" "
       "work/Mollier.csv",
       0,
       "",
       {{"work", "folder"},
        {"work/Mollier.csv", "-> $DIR/charts/vdw.csv"},
        {"charts", "folder"},
        {"charts/vdw.csv", kChart}}},
      {"link loop",
       "mkdir work && ln -s a.csv work/Mollier.csv && ln -s Mollier.csv work/a.csv",
       1,
       "Too many levels of symbolic links",
       {{"work", "folder"}, {"work/Mollier.csv", "-> a.csv"}, {"work/a.csv", "-> Mollier.csv"}}},
      {"link to a folder",
       "mkdir work charts && ln -s ../charts work/Mollier.csv",
       1,
       "Is a directory",
       {{"work", "folder"}, {"work/Mollier.csv", "-> ../charts"}, {"charts", "folder"}}},
      // Renaming over a pipe or a device would destroy it; it is written
      // instead, as opening it would. The reader gives up after a while, so a
      // fault does not hang the test.
      {"link to a pipe",
       "mkdir work charts && mkfifo charts/pipe && ln -s ../charts/pipe work/Mollier.csv && "
       "{ timeout 10 cat charts/pipe >received & }",
       0,
       "",
       {{"work", "folder"},
        {"work/Mollier.csv", "-> ../charts/pipe"},
        {"charts", "folder"},
        {"charts/pipe", "pipe"},
        {"received", kChart}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const test::TempDir dir;
    const test::ProgramRun run = test::run_in(
        dir.path(), std::string(c.setup) + "\ncd work && \"$VDW\"; status=$?; wait; exit $status");
    EXPECT_EQ(run.exit_status, c.status);
    EXPECT_EQ(run.err, c.status == 0 ? "" : std::string(kCannotWrite) + c.reason + "\n");
    EXPECT_EQ(tree_of(dir.path()), c.after);
  }
}

TEST(ChartFile, KeepsPermissionsAndOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give files to other users and run as one";
  if (test::run_in(fs::temp_directory_path(), std::string(kAsNobody) + "test -x \"$VDW\"")
          .exit_status != 0) {
    GTEST_SKIP() << "user 65534 cannot run the built program (a folder on its path is closed)";
  }
  const struct {
    const char* what;
    mode_t mode;  // of the old chart
    uid_t owner;  // of the old chart, and its group too
    bool as_nobody;
    const char* reason;  // "" for a run that replaces the chart
    mode_t mode_after;
    uid_t owner_after;
  } cases[] = {
      {"0444 chart of another user, run unprivileged", 0444, kOtherUser, true, "Permission denied",
       0444, kOtherUser},
      {"0444 chart of the user's own", 0444, kNobody, true, "Permission denied", 0444, kNobody},
      // Only root may give a file away: the chart becomes the user's own.
      {"0666 chart of another user, run unprivileged", 0666, kOtherUser, true, "", 0666, kNobody},
      {"0600 chart of another user, run as root", 0600, kOtherUser, false, "", 0600, kOtherUser},
      {"0444 chart of another user, run as root", 0444, kOtherUser, false, "", 0444, kOtherUser},
      // A change of owner clears the set-ID bits; they must be set after it.
      {"06750 chart of another user, run as root", 06750, kOtherUser, false, "", 06750, kOtherUser},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const test::TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);  // a folder anyone may write
    const fs::path chart = dir.path() / "Mollier.csv";
    std::ofstream(chart) << kOldChart;
    ASSERT_EQ(chown(chart.c_str(), c.owner, c.owner), 0);
    ASSERT_EQ(chmod(chart.c_str(), c.mode), 0);
    // A umask that would show if the mode came from it.
    const test::ProgramRun run = test::run_in(
        dir.path(), std::string("umask 077; ") + (c.as_nobody ? kAsNobody : "") + "\"$VDW\"");
    const bool replaced = *c.reason == '\0';
    EXPECT_EQ(run.exit_status, replaced ? 0 : 1);
    EXPECT_EQ(run.err, replaced ? "" : std::string(kCannotWrite) + c.reason + "\n");
    EXPECT_EQ(tree_of(dir.path()), (Tree{{"Mollier.csv", replaced ? kChart : kOldChart}}));
    struct stat status = {};
    ASSERT_EQ(stat(chart.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.mode_after) << std::oct << (status.st_mode & 07777);
    EXPECT_EQ(status.st_uid, c.owner_after);
    EXPECT_EQ(status.st_gid, c.owner_after);
  }
}

// A run ended by a signal at any point leaves exactly the old chart. The
// ending signals are caught while the new file has a name, to remove it.
TEST(ChartFile, InterruptedRunLeavesOldChart) {
  if (!strace_available()) GTEST_SKIP() << "needs strace, to stop the program at a system call";
  const std::map<std::string, int> unnamed = chart_calls("");
  // As on a file system without unnamed files: the new file has a name from the start.
  const std::string named = inject(unnamed, "openat O_TMPFILE", "error=EOPNOTSUPP") + " ";
  const std::map<std::string, int> named_calls = chart_calls(named);
  const struct {
    const char* what;
    std::string script;
    int signal;
  } cases[] = {
      {"SIGKILL while flushing", under_strace("-e inject=fsync:signal=SIGKILL"), SIGKILL},
      {"SIGTERM while flushing", under_strace("-e inject=fsync:signal=SIGTERM"), SIGTERM},
      {"SIGINT while flushing", under_strace("-e inject=fsync:signal=SIGINT"), SIGINT},
      // Between giving the new file a name and renaming it.
      {"SIGHUP while named", under_strace(inject(unnamed, "close", "signal=SIGHUP")), SIGHUP},
      {"SIGQUIT while named", under_strace(inject(unnamed, "close", "signal=SIGQUIT")), SIGQUIT},
      {"file size limit", "ulimit -f 10; \"$VDW\"", SIGXFSZ},
      {"named file: SIGTERM while flushing", under_strace(named + "-e inject=fsync:signal=SIGTERM"),
       SIGTERM},
      {"named file: SIGINT while writing",
       under_strace(named + inject(named_calls, "write", "signal=SIGINT")), SIGINT},
      {"named file: file size limit", "ulimit -f 10; " + under_strace(named), SIGXFSZ},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const test::TempDir dir;
    std::ofstream(dir.path() / "Mollier.csv") << kOldChart;
    // No core file from SIGQUIT or SIGXFSZ; the shell reports a signal as 128 + its number.
    const test::ProgramRun run =
        test::run_in(dir.path(), "ulimit -c 0; " + c.script + "; echo \"status $?\" >&2");
    // The shell may name the signal before; the program says nothing.
    EXPECT_TRUE(run.err.ends_with("status " + std::to_string(128 + c.signal) + "\n")) << run.err;
    EXPECT_EQ(run.err.find("vdw-thermo"), std::string::npos) << run.err;
    EXPECT_EQ(tree_of(dir.path()), (Tree{{"Mollier.csv", kOldChart}}));
  }
}

// Every system call on the chart's way fails once, in turn: the run says why,
// and leaves the old chart and nothing else.
TEST(ChartFile, FailingSystemCallLeavesOldChart) {
  if (!strace_available()) GTEST_SKIP() << "needs strace, to fail the program's system calls";
  const std::map<std::string, int> unnamed = chart_calls("");
  const std::string named = inject(unnamed, "openat O_TMPFILE", "error=EOPNOTSUPP");
  const std::map<std::string, int> named_calls = chart_calls(named);
  const struct {
    const char* what;
    std::string options;
    const char* reason;
  } cases[] = {
      {"open", inject(unnamed, "openat", "error=EIO"), "Input/output error"},
      {"fchown", inject(unnamed, "fchown", "error=EIO"), "Input/output error"},
      {"fchmod", inject(unnamed, "fchmod", "error=EIO"), "Input/output error"},
      {"write", inject(unnamed, "write", "error=EIO"), "Input/output error"},
      {"fsync", inject(unnamed, "fsync", "error=EIO"), "Input/output error"},
      {"linkat", inject(unnamed, "linkat", "error=EIO"), "Input/output error"},
      {"close", inject(unnamed, "close", "error=EIO"), "Input/output error"},
      {"rename", inject(unnamed, "rename", "error=EIO"), "Input/output error"},
      // No unnamed file, and no named one either.
      {"named file: open", inject(unnamed, "openat O_TMPFILE", "error=EOPNOTSUPP") + "+",
       "Operation not supported"},
      {"named file: fchown", named + " " + inject(named_calls, "fchown", "error=EIO"),
       "Input/output error"},
      {"named file: fchmod", named + " " + inject(named_calls, "fchmod", "error=EIO"),
       "Input/output error"},
      {"named file: write", named + " " + inject(named_calls, "write", "error=EIO"),
       "Input/output error"},
      {"named file: fsync", named + " " + inject(named_calls, "fsync", "error=EIO"),
       "Input/output error"},
      {"named file: close", named + " " + inject(named_calls, "close", "error=EIO"),
       "Input/output error"},
      {"named file: rename", named + " " + inject(named_calls, "rename", "error=EIO"),
       "Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what + (": " + c.options));
    const test::TempDir dir;
    std::ofstream(dir.path() / "Mollier.csv") << kOldChart;
    const test::ProgramRun run = test::run_in(dir.path(), under_strace(c.options));
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, std::string(kCannotWrite) + c.reason + "\n");
    EXPECT_EQ(tree_of(dir.path()), (Tree{{"Mollier.csv", kOldChart}}));
  }
}

// When the temporary file cannot be removed after a failure, the message says
// which file stays.
TEST(ChartFile, NamesTemporaryFileLeftBehind) {
  if (!strace_available()) GTEST_SKIP() << "needs strace, to fail the program's system calls";
  const test::TempDir dir;
  std::ofstream(dir.path() / "Mollier.csv") << kOldChart;
  const test::ProgramRun run =
      test::run_in(dir.path(), under_strace(inject(chart_calls(""), "rename", "error=EIO") +
                                            " -e inject=unlink:error=EACCES"));
  EXPECT_EQ(run.exit_status, 1);
  const std::string start = std::string(kCannotWrite) + "Input/output error; the temporary file ";
  const std::string end = " is left behind (Permission denied)\n";
  ASSERT_TRUE(run.err.starts_with(start) && run.err.ends_with(end)) << run.err;
  const std::string left = run.err.substr(start.size(), run.err.size() - start.size() - end.size());
  EXPECT_TRUE(left.starts_with("Mollier.csv.")) << left;
  EXPECT_EQ(tree_of(dir.path()), (Tree{{"Mollier.csv", kOldChart}, {left, kChart}}));
}

}  // namespace
}  // namespace vdw
