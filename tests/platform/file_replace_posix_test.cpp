// How the chart file is replaced, seen from outside as a user would: through
// links, with the old file's permissions, owner and access control lists, with
// nothing left behind by a failure or an interruption, and what another user
// can make of it by planting files where it is written. Cases that need
// another user run only as root; those that fail, delay or stop system calls
// need strace.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace vdw {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOldChart = "an older chart\n";
constexpr const char* kPlantOldChart =
    "printf 'an older chart\\n' >Mollier.csv && chmod 644 Mollier.csv";
constexpr const char* kChart = "<the chart>";
constexpr const char* kCannotWrite = "vdw-thermo: cannot write Mollier.csv: ";
// The user the unprivileged cases run as, and another one who owns their files.
constexpr const char* kAsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
// Real user root, effective user 65534.
constexpr const char* kRootAsNobody = "setpriv --ruid=0 --euid=65534 --egid=65534 --clear-groups ";
constexpr uid_t kNobody = 65534;
constexpr uid_t kOtherUser = 1;

using Tree = std::map<std::string, std::string>;

// Everything under `dir`: each name with a file's content (a whole good chart
// shows as kChart), a link's text (the directory's own path in it as $DIR),
// "folder", "pipe", "socket" or "block device".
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
    } else if (entry.is_socket()) {
      tree[name] = "socket";
    } else if (entry.is_block_file()) {
      tree[name] = "block device";
    } else {
      const std::string content = test::read_file(entry.path());
      tree[name] = content == test::good_run().chart ? kChart : content;
    }
  }
  return tree;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

bool strace_available() { return std::system("command -v strace >/dev/null 2>&1") == 0; }

// Whether `command` succeeds here: a container may forbid namespaces.
bool works(const std::string& command, const char* row) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) == 0) return true;
  std::cout << "left out here (" << command << " fails): " << row << "\n";
  return false;
}

// `script` with "$VDW" naming the copy of the program that other users can
// reach, wherever the build is.
std::string for_all_users(const std::string& script) {
  return "VDW=" + quoted(test::program_for_all_users()) + "\n" + script;
}

// Why the cases that run the program as another user cannot run here, or "".
std::string why_not_as_other_users() {
  if (geteuid() != 0) return "needs root, to give files to other users and run as one";
  if (test::run_in(fs::temp_directory_path(),
                   for_all_users(std::string(kAsNobody) + "test -x \"$VDW\""))
          .exit_status != 0) {
    return "user 65534 cannot run the copy of the program in " +
           test::program_for_all_users().parent_path().string();
  }
  return "";
}

// `command` (the program by default) under strace with `options`; the leak
// checker of a sanitizer build cannot work under a tracer.
std::string under_strace(const std::string& options, const std::string& command = "\"$VDW\"") {
  return "ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null " + options + " " + command;
}

// A system call on the chart's way: its name on this machine, and which call
// of that name it is (1 for the first). strace picks a call by that number:
// the loader, the C library and a sanitizer's runtime make calls of the same
// kinds before and after these.
struct Call {
  std::string name;
  int number = 0;
};
using Calls = std::map<std::string, Call>;

// The name a call goes by here, whichever the machine has: "rename" for
// renameat and renameat2, "fchown" for fchown32, "readlink" for readlinkat.
std::string common_name(const std::string& name) {
  if (name.starts_with("rename")) return "rename";
  if (name.starts_with("readlink")) return "readlink";
  if (name.ends_with("32") || name.ends_with("64")) return name.substr(0, name.size() - 2);
  return name;
}

// The keys (see chart_call_numbers) under which a call other than an open
// is noted: `on_file` for a call on the old or the new file.
std::vector<std::string> keys_of(const std::string& common, const std::string& args, bool on_file) {
  const std::regex attribute(R"re(^\d+, "([^"]+)")re");
  if (on_file) {
    std::vector<std::string> keys = {common};
    if (std::smatch named; std::regex_search(args, named, attribute)) {
      keys.push_back(common + " " + named[1].str());
    }
    return keys;
  }
  if ((common == "linkat" || common == "rename") && args.find(".csv") != std::string::npos) {
    return {common};
  }
  if (common == "readlink" && args.find(".csv") != std::string::npos) return {"readlink"};
  return {};
}

// The keys (see chart_call_numbers) under which an openat with `args` that
// gave `result` is noted, and whether it opened the old or the new file.
std::vector<std::string> open_keys(const std::string& args, const std::string& result,
                                   bool& opened_file) {
  auto has = [&args](const char* text) { return args.find(text) != std::string::npos; };
  std::vector<std::string> keys;
  if (has("O_TMPFILE")) keys.emplace_back("openat O_TMPFILE");
  // A dangling link's target is made with the mode of a file the user creates.
  const bool through_link = has("O_CREAT") && has(", 0666");
  if (through_link) keys.emplace_back("openat O_CREAT");
  const bool new_file = !through_link && (has("O_TMPFILE") || has("O_EXCL"));
  opened_file = (new_file || through_link || has("O_NOFOLLOW")) && !result.starts_with("-");
  if (opened_file && !through_link) keys.emplace_back(new_file ? "openat" : "openat O_NOFOLLOW");
  return keys;
}

// The chart's system calls in a run whose trace is `lines`: "openat O_TMPFILE"
// for the attempt at an unnamed file; "openat" for the call that makes the
// new file; "openat O_CREAT" for the one that creates a dangling link's
// target, "openat O_NOFOLLOW" for the one that opens the old file; the calls
// on it and on the old file opened for writing by their common names
// ("fchown", "write", "fsync", "close", "fallocate"...), and again with the
// attribute they handle ("fsetxattr user.note"); "close after rename" for the
// first close of either once the new file is in place; "linkat" and "rename"
// that name a .csv file, and "readlink" that reads a link named .csv.
Calls chart_call_numbers(const std::vector<std::string>& lines) {
  std::map<std::string, int> calls_so_far;
  Calls numbers;
  std::set<std::string> fds;  // the old file's and the new file's, while open
  bool renamed = false;
  // name(args) = result, padded before the "=" where the call is short
  const std::regex call(R"(([a-z0-9_]+)\((.*)\) *= (\S+).*)");
  for (const std::string& line : lines) {
    std::smatch parts;
    if (!std::regex_match(line, parts, call)) continue;
    const std::string name = parts[1];
    const std::string args = parts[2];
    const std::string result = parts[3];
    const int number = ++calls_so_far[name];
    auto note = [&](const std::string& key) { numbers.try_emplace(key, Call{name, number}); };
    if (name == "openat") {
      bool opened_file = false;
      for (const std::string& key : open_keys(args, result, opened_file)) note(key);
      if (opened_file) fds.insert(result);
      continue;
    }
    const std::string fd = args.substr(0, args.find(','));
    const std::vector<std::string> keys = keys_of(common_name(name), args, fds.contains(fd));
    for (const std::string& key : keys) note(key);
    if (common_name(name) == "rename" && !keys.empty()) renamed = true;
    if (name == "close" && renamed && !keys.empty()) note("close after rename");
    if (name == "close") fds.erase(fd);
  }
  return numbers;
}

// The chart's system calls (see chart_call_numbers) in a good run under
// strace with `options`, in a folder that `setup` prepares, the program
// started by `command`.
Calls chart_calls(const std::string& options, const std::string& setup = kPlantOldChart,
                  const std::string& command = "\"$VDW\"") {
  const test::TempDir dir;
  const test::TempDir log_dir;
  const fs::path log = log_dir.path() / "trace";
  const test::ProgramRun run =
      test::run_in(dir.path(), setup + "\nASAN_OPTIONS=detect_leaks=0 strace -o " + quoted(log) +
                                   " " + options + " " + command);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  std::vector<std::string> lines;
  std::istringstream in(test::read_file(log));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return chart_call_numbers(lines);
}

// The strace option that does `what` ("error=EIO", "signal=SIGHUP") to the
// chart's call `key` (see chart_call_numbers).
std::string inject(const Calls& calls, const std::string& key, const std::string& what) {
  const auto found = calls.find(key);
  EXPECT_NE(found, calls.end()) << "the chart made no " << key << " call";
  if (found == calls.end()) return "-e inject=none:" + what;
  return "-e inject=" + found->second.name + ":" + what +
         ":when=" + std::to_string(found->second.number);
}

// A chain of `links` links, Mollier.csv -> c1.csv -> ... -> data.csv, in "work".
std::string chain_setup(int links) {
  return "mkdir work && echo old >work/data.csv && target=data.csv && i=" +
         std::to_string(links - 1) +
         " && while [ $i -gt 0 ]; do ln -s $target work/c$i.csv && target=c$i.csv && "
         "i=$((i - 1)); done && ln -s $target work/Mollier.csv";
}

Tree chain_tree(int links, const std::string& data) {
  Tree tree = {{"work", "folder"}, {"work/data.csv", data}};
  std::string link = "work/Mollier.csv";
  for (int i = 1; i <= links; ++i) {
    // Appended, not added up: g++ 12 warns wrongly of overlapping copies for "c" + ...
    std::string next = "data.csv";
    if (i < links) (next = "c").append(std::to_string(i)).append(".csv");
    (tree[link] = "-> ").append(next);
    link = "work/" + next;
  }
  return tree;
}

TEST(ChartFile, GoesThroughSymbolicLinks) {
  const struct {
    const char* what;
    std::string setup;  // run in an empty folder; the program then runs in its "work"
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
      // The system follows at most 40 links in one path.
      {"40 links", chain_setup(40), 0, "", chain_tree(40, kChart)},
      {"41 links", chain_setup(41), 1, "Too many levels of symbolic links",
       chain_tree(41, "old\n")},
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
      // Renaming over a pipe would destroy it; it is written instead, as
      // opening it would. The shell opens the pipe for writing, which waits
      // until the reader has it open, so that the program finds a reader.
      {"link to a pipe",
       "mkdir work charts && mkfifo charts/pipe && ln -s ../charts/pipe work/Mollier.csv && "
       "{ timeout 10 cat charts/pipe >received & } && exec 3>charts/pipe",
       0,
       "",
       {{"work", "folder"},
        {"work/Mollier.csv", "-> ../charts/pipe"},
        {"charts", "folder"},
        {"charts/pipe", "pipe"},
        {"received", kChart}}},
  };
  // Without /proc too (a chroot, an early boot), where root may unmount it in
  // a namespace of its own: no unnamed file can then be named and no
  // descriptor tells its file's path, so the new file is named from the start
  // and where a link leads is asked of the C library's realpath, then checked.
  // AddressSanitizer needs /proc to start.
  std::vector<std::string> runs = {"timeout 10 \"$VDW\""};
  if (geteuid() == 0 && !test::kSanitized && works("unshare --mount true", "runs without /proc")) {
    runs.emplace_back("unshare --mount sh -c 'umount -l /proc && exec timeout 10 \"$VDW\"'");
  }
  for (const std::string& program : runs) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what + (": " + program));
      const test::TempDir dir;
      const test::ProgramRun run =
          test::run_in(dir.path(), c.setup + "\ncd work && " + program +
                                       " 3>&-; status=$?; exec 3>&-; wait; exit $status");
      EXPECT_EQ(run.exit_status, c.status);
      EXPECT_EQ(run.err, c.status == 0 ? "" : std::string(kCannotWrite) + c.reason + "\n");
      EXPECT_EQ(tree_of(dir.path()), c.after);
    }
  }
}

// A name as long as the system allows is written, though a temporary name
// beside it would be longer; a link is followed however deep its folder,
// though no path to it fits in PATH_MAX.
TEST(ChartFile, LongNamesAndDeepFolders) {
  const std::string longest = std::string(251, 'n') + ".csv";  // 255 bytes, NAME_MAX
  const std::string too_long = "n" + longest;
  const std::string chart_to_longest = "\"$VDW\" chart -o " + longest;
  // Twenty folders of 250 bytes, each made and entered from the one before
  // (the shell's cd keeps the whole path, and fails past PATH_MAX): no path
  // from the root to the link fits. What the run left is copied out, for the
  // tree to show, and the folders removed from descriptors, as rmtree does.
  const std::string deep = R"py(/usr/bin/python3 -c "
import os, shutil, subprocess, sys
top, folder = os.getcwd(), '0' * 250
for _ in range(20):
    os.mkdir(folder)
    os.chdir(folder)
open('data.csv', 'w').write('old\n')
os.symlink('data.csv', 'Mollier.csv')
status = subprocess.call([os.environ['VDW']])
names, data = sorted(os.listdir('.')), open('data.csv').read()
os.chdir(top)
shutil.rmtree(folder)
open('names', 'w').write(' '.join(names))
open('data.csv', 'w').write(data)
sys.exit(status)")py";
  const struct {
    const char* what;
    std::string script;
    int status;
    std::string err;
    Tree after;
  } cases[] = {
      {"a first chart under the longest name", chart_to_longest, 0, "", {{longest, kChart}}},
      {"the longest name over an old chart",
       "echo old >" + longest + "\n" + chart_to_longest,
       0,
       "",
       {{longest, kChart}}},
      {"the longest name, no unnamed files",
       "echo old >" + longest + "\n" +
           under_strace(inject(chart_calls("", "echo old >" + longest, chart_to_longest),
                               "openat O_TMPFILE", "error=EOPNOTSUPP"),
                        chart_to_longest),
       0,
       "",
       {{longest, kChart}}},
      {"a name longer than the longest",
       "\"$VDW\" chart -o " + too_long,
       1,
       "vdw-thermo: cannot write " + too_long + ": File name too long\n",
       {}},
      {"a link in a folder deeper than PATH_MAX",
       deep,
       0,
       "",
       {{"names", "Mollier.csv data.csv"}, {"data.csv", kChart}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const test::TempDir dir;
    const test::ProgramRun run = test::run_in(dir.path(), c.script);
    EXPECT_EQ(run.exit_status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(tree_of(dir.path()), c.after);
  }
}

// A device or a pipe is written where it is; what cannot be written so is
// refused. A magic link (/dev/stdout, /dev/fd/N, /proc/self/fd/N) is opened
// as the system opens it, whatever its text says: "pipe:[1234]" names no
// file. A file found so is written where it is, and cut to the chart's length.
TEST(ChartFile, WritesDevicesAndPipesInPlace) {
  const struct {
    const char* what;
    const char* script;
    int status;
    const char* reason;  // for a failure
    Tree after;
    bool needs_root = false;  // to make a device node
    const char* output = "Mollier.csv";
  } cases[] = {
      {"link to /dev/null",
       "ln -s /dev/null Mollier.csv && \"$VDW\"",
       0,
       "",
       {{"Mollier.csv", "-> /dev/null"}},
       false},
      {"link to /dev/full",
       "ln -s /dev/full Mollier.csv && \"$VDW\"",
       1,
       "No space left on device",
       {{"Mollier.csv", "-> /dev/full"}},
       false},
      // Opening a pipe for writing waits for a reader, for ever if none comes.
      {"pipe without a reader",
       "mkfifo Mollier.csv && timeout 10 \"$VDW\"",
       1,
       "No such device or address",
       {{"Mollier.csv", "pipe"}},
       false},
      // The reader has the pipe open when the program opens it, and goes
      // while the program waits to write into the full pipe: the program
      // must not end by SIGPIPE.
      {"pipe whose reader goes",
       "mkfifo Mollier.csv && { sleep 30 <Mollier.csv & } && reader=$! && exec 3>Mollier.csv && "
       "{ dd if=/dev/zero of=Mollier.csv bs=4096 count=64 oflag=nonblock 2>/dev/null; "
       "exec 3>&-; }\n"
       "\"$VDW\" & program=$!\n"
       "i=0; until ls -l /proc/$program/fd 2>/dev/null | grep -q Mollier.csv || [ $i -gt 1000 ]; "
       "do "
       "sleep 0.01; i=$((i + 1)); done\n"
       "kill $reader; wait $program",
       1,
       "Broken pipe",
       {{"Mollier.csv", "pipe"}},
       false},
      // A number no driver has: nothing to harm if it were written.
      {"link to a block device",
       "mknod disk b 60 0 && ln -s disk Mollier.csv && \"$VDW\"",
       1,
       "Is a block device",
       {{"Mollier.csv", "-> disk"}, {"disk", "block device"}},
       true},
      {"socket",
       "/usr/bin/python3 -c \"import socket; socket.socket(socket.AF_UNIX).bind('Mollier.csv')\" "
       "&& \"$VDW\"",
       1,
       "Is a socket",
       {{"Mollier.csv", "socket"}},
       false},
      {"/dev/stdout on a pipe",
       "{ \"$VDW\" chart -o /dev/stdout; echo $? >status; } | cat >received; exit $(cat status)",
       0,
       "",
       {{"received", kChart}, {"status", "0\n"}}},
      {"/dev/fd/3 on a pipe",
       "{ \"$VDW\" chart -o /dev/fd/3 3>&1 >/dev/null; echo $? >status; } | cat >received; "
       "exit $(cat status)",
       0,
       "",
       {{"received", kChart}, {"status", "0\n"}}},
      {"a process substitution",
       "bash -c '\"$VDW\" chart -o >(cat >received); status=$?; wait $!; exit $status'",
       0,
       "",
       {{"received", kChart}}},
      {"/proc/self/fd/3 on a removed file",
       "exec 3<>gone.csv && rm gone.csv && \"$VDW\" chart -o /proc/self/fd/3 && "
       "cat /dev/fd/3 >received",
       0,
       "",
       {{"received", kChart}}},
      {"/dev/stdout on a longer file, not emptied when opened",
       "printf '%030000d' 0 >received && \"$VDW\" chart -o /dev/stdout 1<>received",
       0,
       "",
       {{"received", kChart}}},
      {"/dev/stdout on a socket",
       "/usr/bin/python3 -c \"import os, socket, subprocess; a, b = socket.socketpair(); "
       "raise SystemExit(subprocess.call([os.environ['VDW'], 'chart', '-o', '/dev/stdout'], "
       "stdout=a))\"",
       1,
       "Is a socket",
       {},
       false,
       "/dev/stdout"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_root && geteuid() != 0) continue;
    const test::TempDir dir;
    const test::ProgramRun run = test::run_in(dir.path(), c.script);
    EXPECT_EQ(run.exit_status, c.status);
    EXPECT_EQ(run.err, c.status == 0 ? ""
                                     : std::string("vdw-thermo: cannot write ") + c.output + ": " +
                                           c.reason + "\n");
    EXPECT_EQ(tree_of(dir.path()), c.after);
  }
}

TEST(ChartFile, KeepsPermissionsAndOwner) {
  if (const std::string why = why_not_as_other_users(); !why.empty()) GTEST_SKIP() << why;
  constexpr mode_t kNoChart = 0;                     // as the old chart's mode: there is none
  constexpr mode_t kDanglingLink = 1;                // Mollier.csv -> new.csv, which does not exist
  constexpr auto kAsOwner = static_cast<gid_t>(-1);  // as the group: the owner's number
  const struct {
    const char* what;
    const char* as;  // what the program is run under
    mode_t mode;     // of the old chart
    uid_t owner;     // of the old chart, and its group too
    mode_t folder_mode;
    const char* reason;  // "" for a run that replaces the chart
    mode_t mode_after;
    uid_t owner_after;
    mode_t umask = 077;  // one that would show if the mode came from it
    gid_t group = kAsOwner;
    gid_t group_after = kAsOwner;
  } cases[] = {
      {"0444 chart of another user, run unprivileged", kAsNobody, 0444, kOtherUser, 0777,
       "Permission denied", 0444, kOtherUser},
      {"0444 chart of the user's own", kAsNobody, 0444, kNobody, 0777, "Permission denied", 0444,
       kNobody},
      // Only root may give a file away: the chart becomes the user's own.
      {"0666 chart of another user, run unprivileged", kAsNobody, 0666, kOtherUser, 0777, "", 0666,
       kNobody},
      {"0600 chart of another user, run as root", "", 0600, kOtherUser, 0777, "", 0600, kOtherUser},
      {"0444 chart of another user, run as root", "", 0444, kOtherUser, 0777, "", 0444, kOtherUser},
      {"chart of user 1 and group 2, run as root", "", 0640, kOtherUser, 0777, "", 0640, kOtherUser,
       077, 2, 2},
      // The set-ID and sticky bits would give the chart more than a file of
      // data should have; a change of owner clears them anyway.
      {"07750 chart of another user, run as root", "", 07750, kOtherUser, 0777, "", 0750,
       kOtherUser},
      // The effective user decides, not the real one (root here).
      {"real user root, effective user another", kRootAsNobody, 0644, 0, 0777, "Permission denied",
       0644, 0},
      {"real user root, the effective user's own chart in a sticky folder", kRootAsNobody, 0644,
       kNobody, 01777, "", 0644, kNobody},
      // As writing it in place would: the folder need not be writable.
      {"the user's own chart in a folder only root may write", kAsNobody, 0644, kNobody, 0755, "",
       0644, kNobody},
      // But a first chart needs the folder, as creating it would.
      {"first chart in a folder only root may write", kAsNobody, kNoChart, kNobody, 0755,
       "Permission denied", 0, kNobody},
      // Creating a file gives the creator the right to write it, whatever its
      // mode: so does the target that a dangling link leads to.
      {"dangling link, umask 222", kAsNobody, kDanglingLink, kNobody, 0777, "", 0444, kNobody,
       0222},
      // In a user namespace that maps only root, the old owner has no name:
      // fchown gives EINVAL, and the chart is the user's own.
      {"owner unknown in a user namespace", "unshare --user --map-root-user ", 0666, kOtherUser,
       0777, "", 0666, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (test::kSanitized && c.as == kRootAsNobody) continue;
    if (std::string(c.as).starts_with("unshare") && !works(std::string(c.as) + "true", c.what)) {
      continue;
    }
    const test::TempDir dir;
    fs::permissions(dir.path(), static_cast<fs::perms>(c.folder_mode));
    const fs::path chart = dir.path() / (c.mode == kDanglingLink ? "new.csv" : "Mollier.csv");
    const gid_t group = c.group == kAsOwner ? c.owner : c.group;
    if (c.mode == kDanglingLink) fs::create_symlink("new.csv", dir.path() / "Mollier.csv");
    if (c.mode != kNoChart && c.mode != kDanglingLink) {
      std::ofstream(chart) << kOldChart;
      ASSERT_EQ(chown(chart.c_str(), c.owner, group), 0);
      ASSERT_EQ(chmod(chart.c_str(), c.mode), 0);
    }
    std::ostringstream umask;
    umask << "umask " << std::oct << c.umask << "; ";
    const test::ProgramRun run =
        test::run_in(dir.path(), for_all_users(umask.str() + c.as + "\"$VDW\""));
    const bool replaced = *c.reason == '\0';
    EXPECT_EQ(run.exit_status, replaced ? 0 : 1);
    EXPECT_EQ(run.err, replaced ? "" : std::string(kCannotWrite) + c.reason + "\n");
    Tree after = {{"Mollier.csv", replaced ? kChart : kOldChart}};
    if (c.mode == kNoChart) after = {};
    if (c.mode == kDanglingLink) after = {{"Mollier.csv", "-> new.csv"}, {"new.csv", kChart}};
    EXPECT_EQ(tree_of(dir.path()), after);
    if (after.empty()) continue;
    struct stat status = {};
    ASSERT_EQ(stat(chart.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.mode_after) << std::oct << (status.st_mode & 07777);
    EXPECT_EQ(status.st_uid, c.owner_after);
    EXPECT_EQ(status.st_gid,
              c.group_after == kAsOwner ? static_cast<gid_t>(c.owner_after) : c.group_after);
  }
}

// Another user (65534) plants files where root writes the chart: in a sticky
// folder that anyone may write, or in a folder of their own. The program must
// refuse what the system's link and file protections refuse (whatever this
// machine's settings), write only to the file it found, and never hand the
// attacker a file, a mode or an access they did not have.
TEST(ChartFile, AnotherUserCannotTurnTheChartAgainstItsUser) {
  if (const std::string why = why_not_as_other_users(); !why.empty()) GTEST_SKIP() << why;
  if (!strace_available()) GTEST_SKIP() << "needs strace, to delay the program while it runs";
  if (std::system("command -v setfacl getfacl >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs setfacl and getfacl (package acl)";
  }
  const test::TempDir table_dir;  // the program's standard output, which the attacker watches
  const std::string table = quoted(table_dir.path() / "table");
  // In a folder of their own, the attacker runs `swap` once the program has
  // printed its table and is waiting in `delay`: before it prints its last
  // line, at the end of its run.
  auto swap_while = [&](const std::string& delay, const std::string& plant,
                        const std::string& swap) {
    return "$nobody sh -c 'mkdir shared/att && cd shared/att && " + plant + "'\n" +
           "cd shared/att || exit 99\n" + under_strace(delay, "timeout 20 \"$VDW\"") + " >" +
           table + " & program=$!\n" + "$nobody sh -c 'i=0; until grep -qs Trs " + table +
           " || [ $i -gt 400 ]; do sleep 0.05; i=$((i + 1)); done; sleep 0.5; " + swap +
           "; if grep -q creating " + table + "; then echo swapped too late >&2; fi'\n" +
           "wait $program";
  };
  // Their link to a file of theirs in a/d, which they swap for a link to root's vault.
  auto swap_folder_while = [&](const std::string& delay) {
    return swap_while(delay,
                      "mkdir -p a/d && echo attacker >a/d/victim && chmod 666 a/d/victim && "
                      "ln -s a/d/victim Mollier.csv",
                      "mv a/d a/old && ln -s ../../../vault a/d");
  };
  const Calls with_link =
      chart_calls("", "mkdir -p a/d && echo x >a/d/victim && ln -s a/d/victim Mollier.csv");
  const Calls plain = chart_calls("");
  const Tree fixture = {{"shared", "folder"}, {"vault", "folder"}, {"vault/victim", "secret\n"}};
  const Tree after_swap = {{"shared/att", "folder"},
                           {"shared/att/Mollier.csv", "-> a/d/victim"},
                           {"shared/att/a", "folder"},
                           {"shared/att/a/d", "-> ../../../vault"},
                           {"shared/att/a/old", "folder"}};
  const Tree theirs = {{"theirs", "folder"}};
  const Tree mine = {{"vault/mine", kChart}};
  auto with = [](Tree tree, const Tree& more) {
    for (const auto& [name, content] : more) tree[name] = content;
    return tree;
  };
  const struct {
    const char* what;
    std::string script;  // run as root in the fixture's folder
    int status;
    const char* reason;  // for a failure
    Tree after;
    const char* watched;  // a file whose mode and owner must be as given
    mode_t mode;
    uid_t owner;
    const char* acl;  // what getfacl says of `watched` afterwards, or nullptr
  } cases[] = {
      {"link to root's file", "$nobody ln -s ../vault/victim shared/Mollier.csv\n", 1,
       "Permission denied", with(fixture, {{"shared/Mollier.csv", "-> ../vault/victim"}}),
       "vault/victim", 0600, 0, nullptr},
      {"dangling link into root's folder", "$nobody ln -s ../vault/new.csv shared/Mollier.csv\n", 1,
       "Permission denied", with(fixture, {{"shared/Mollier.csv", "-> ../vault/new.csv"}}),
       "vault/victim", 0600, 0, nullptr},
      // The chart goes to the file that was found, in the folder that was
      // found, as writing it in place would: the attacker's own.
      {"folder swapped for a link to root's folder while the chart is flushed",
       swap_folder_while("-e inject=fsync:delay_enter=2000000"), 0, "",
       with(with(fixture, after_swap), {{"shared/att/a/old/victim", kChart}}), "vault/victim", 0600,
       0, nullptr},
      {"folder swapped between finding the file and holding its folder",
       swap_folder_while(inject(with_link, "readlink", "delay_exit=2000000")), 1,
       "the file was replaced while it was being opened",
       with(with(fixture, after_swap), {{"shared/att/a/old/victim", "attacker\n"}}), "vault/victim",
       0600, 0, nullptr},
      // The name in the folder held must be the file found, and not a link.
      {"file swapped for a link to root's file while it is opened",
       swap_while(inject(plain, "openat O_NOFOLLOW", "delay_enter=2000000"),
                  "echo attacker >Mollier.csv && chmod 666 Mollier.csv",
                  "mv Mollier.csv old && ln -s ../../vault/victim Mollier.csv"),
       1, "the file was replaced while it was being opened",
       with(fixture, {{"shared/att", "folder"},
                      {"shared/att/Mollier.csv", "-> ../../vault/victim"},
                      {"shared/att/old", "attacker\n"}}),
       "vault/victim", 0600, 0, nullptr},
      {"the attacker's own file",
       "$nobody sh -c 'echo attacker >shared/Mollier.csv && chmod 600 shared/Mollier.csv'\n", 1,
       "Permission denied", with(fixture, {{"shared/Mollier.csv", "attacker\n"}}),
       "shared/Mollier.csv", 0600, kNobody, nullptr},
      {"the attacker's pipe", "$nobody mkfifo -m 600 shared/Mollier.csv\n", 1, "Permission denied",
       with(fixture, {{"shared/Mollier.csv", "pipe"}}), "shared/Mollier.csv", 0600, kNobody,
       nullptr},
      {"link to a block device",
       "mknod -m 600 disk b 60 0 && $nobody ln -s ../disk shared/Mollier.csv\n", 1,
       "Permission denied",
       with(fixture, {{"shared/Mollier.csv", "-> ../disk"}, {"disk", "block device"}}), "disk",
       0600, 0, nullptr},
      // Access control lists come along: the new chart keeps nobody out too.
      {"root's chart that shuts nobody out",
       "echo old >shared/Mollier.csv && chmod 640 shared/Mollier.csv && "
       "setfacl -m u:nobody:--- shared/Mollier.csv\n",
       0, "", with(fixture, {{"shared/Mollier.csv", kChart}}), "shared/Mollier.csv", 0640, 0,
       "user::rw-\nuser:nobody:---\ngroup::r--\nmask::r--\nother::---\n\n"},
      // What the system allows stays allowed: the user's own link, and what
      // belongs to the folder's owner.
      {"root's own link", "ln -s ../vault/mine shared/Mollier.csv\n", 0, "",
       with(with(fixture, mine), {{"shared/Mollier.csv", "-> ../vault/mine"}}), "vault/mine", 0600,
       0, nullptr},
      {"a link of the folder's owner",
       "mkdir -m 1777 theirs && chown 65534 theirs && "
       "$nobody ln -s ../vault/mine theirs/Mollier.csv\n"
       "cd theirs && timeout 10 \"$VDW\"",
       0, "", with(with(with(fixture, mine), theirs), {{"theirs/Mollier.csv", "-> ../vault/mine"}}),
       "vault/mine", 0600, 0, nullptr},
      {"a file of the folder's owner",
       "mkdir -m 1777 theirs && chown 65534 theirs && "
       "$nobody sh -c 'echo theirs >theirs/Mollier.csv && chmod 604 theirs/Mollier.csv'\n"
       "cd theirs && timeout 10 \"$VDW\"",
       0, "", with(with(fixture, theirs), {{"theirs/Mollier.csv", kChart}}), "theirs/Mollier.csv",
       0604, kNobody, nullptr},
      // The system protects only folders that anyone may write.
      {"a link of another user in a sticky folder only a group may write",
       "mkdir group && chgrp 65534 group && chmod 1770 group && "
       "$nobody ln -s ../vault/mine group/Mollier.csv\n"
       "cd group && timeout 10 \"$VDW\"",
       0, "",
       with(with(fixture, mine), {{"group", "folder"}, {"group/Mollier.csv", "-> ../vault/mine"}}),
       "vault/mine", 0600, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const test::TempDir dir;  // root's, 0755
    fs::permissions(dir.path(), static_cast<fs::perms>(0755));
    std::string script =
        std::string("nobody='") + kAsNobody +
        "'\n"
        "mkdir -m 1777 shared && mkdir -m 700 vault && echo secret >vault/victim && "
        "chmod 600 vault/victim && echo mine >vault/mine && chmod 600 vault/mine\n" +
        c.script;
    // The run of the program, where the row has not made its own.
    if (c.script.find("$VDW") == std::string::npos) script += "cd shared && timeout 10 \"$VDW\"";
    const test::ProgramRun run = test::run_in(dir.path(), for_all_users(script));
    EXPECT_EQ(run.exit_status, c.status);
    EXPECT_EQ(run.err, c.status == 0 ? "" : std::string(kCannotWrite) + c.reason + "\n");
    Tree after = c.after;
    if (!after.contains("vault/mine")) after["vault/mine"] = "mine\n";
    EXPECT_EQ(tree_of(dir.path()), after);
    struct stat status = {};
    ASSERT_EQ(lstat((dir.path() / c.watched).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.mode) << std::oct << (status.st_mode & 07777);
    EXPECT_EQ(status.st_uid, c.owner);
    if (c.acl != nullptr) {
      EXPECT_EQ(test::run_in(dir.path(), std::string("getfacl -c ") + c.watched).out, c.acl);
    }
  }
}

// The user may write the chart but not its folder: it is written where it is,
// with its room taken first, holes included, so that a full disk leaves it
// untouched; where the content cannot land whole, the old chart stays as it
// was; and once it is being overwritten, no signal ends the run before the
// file has the chart's length.
TEST(ChartFile, WritesOverChartInFolderItCannotWrite) {
  if (const std::string why = why_not_as_other_users(); !why.empty()) GTEST_SKIP() << why;
  if (!strace_available()) GTEST_SKIP() << "needs strace, to fail the program's system calls";
  const std::string setup = std::string(kPlantOldChart) + " && chown 65534 Mollier.csv";
  const std::string as_nobody = kAsNobody + quoted(test::program_for_all_users());
  const Calls calls = chart_calls("", setup, as_nobody);
  // Where the file system cannot reserve room (ext4 without extents): the
  // part of the chart beyond the old end is written there first.
  const std::string no_reserving = inject(calls, "fallocate", "error=EOPNOTSUPP");
  const Calls no_reserving_calls = chart_calls(no_reserving, setup, as_nobody);
  const std::string longer(30000, 'x');
  // 40,000 bytes of hole, then "end": its first blocks have yet to be found.
  const std::string sparse = std::string(40000, '\0') + "end";
  const std::string make_sparse =
      "truncate -s 0 Mollier.csv && truncate -s 40000 Mollier.csv && printf end >>Mollier.csv; ";
  const Calls longer_calls =
      chart_calls("", "printf '%030000d' 0 >Mollier.csv && chown 65534 Mollier.csv", as_nobody);
  const struct {
    const char* what;
    std::string old_chart;
    std::string options;
    const char* reason;    // "" for a good run
    const char* after;     // nullptr for the old chart
    std::string before{};  // shell commands before the run
    int signal = 0;        // that ends the run
  } cases[] = {
      {"longer old chart", longer, "", "", kChart},
      {"no room", kOldChart, inject(calls, "fallocate", "error=ENOSPC"), "No space left on device",
       nullptr},
      {"no reserving here", kOldChart, no_reserving, "", kChart},
      {"no reserving here, no room", kOldChart,
       no_reserving + " " + inject(no_reserving_calls, "pwrite", "error=ENOSPC"),
       "No space left on device", nullptr},
      // Not a zero of the C library's posix_fallocate stays behind.
      {"no reserving here, write fails", kOldChart,
       no_reserving + " " + inject(no_reserving_calls, "write", "error=EIO"), "Input/output error",
       nullptr},
      {"write fails", kOldChart, inject(calls, "write", "error=EIO"), "Input/output error",
       nullptr},
      // The system would cut the chart short at the limit and end the run.
      {"file size limit", kOldChart, "", "File too large", nullptr, "ulimit -f 10; ulimit -c 0; "},
      // Not atomic: the content is in the file already.
      {"flush fails", kOldChart, inject(calls, "fsync", "error=EIO"), "Input/output error", kChart},
      {"closing fails", kOldChart, inject(calls, "close", "error=EIO"), "Input/output error",
       kChart},
      // Where room cannot be reserved, a file with holes is not written over.
      {"sparse, no reserving here", sparse, no_reserving,
       "the file has holes, whose room this file system cannot reserve, and its folder cannot "
       "be written",
       nullptr, make_sparse},
      {"sparse, room reserved", sparse, "", "", kChart, make_sparse},
      // A longer old chart is cut to the chart's length before it is written:
      // a failure there leaves it whole.
      {"cutting fails", longer, inject(longer_calls, "ftruncate", "error=EIO"),
       "Input/output error", nullptr},
      {"SIGINT while cutting", longer, inject(longer_calls, "ftruncate", "signal=SIGINT"), "",
       kChart, "", SIGINT},
      {"SIGINT while writing", longer, inject(longer_calls, "write", "signal=SIGINT"), "", kChart,
       "", SIGINT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what + (": " + c.options));
    const test::TempDir dir;
    fs::permissions(dir.path(), static_cast<fs::perms>(0755));
    const fs::path chart = dir.path() / "Mollier.csv";
    std::ofstream(chart) << c.old_chart;
    ASSERT_EQ(chown(chart.c_str(), kNobody, kNobody), 0);
    const test::ProgramRun run =
        test::run_in(dir.path(), c.before + under_strace(c.options, as_nobody));
    const bool good = *c.reason == '\0';
    EXPECT_EQ(run.exit_status, c.signal != 0 ? 128 + c.signal : good ? 0 : 1);
    if (c.signal != 0) {
      // The shell may name the signal; the program says nothing.
      EXPECT_EQ(run.err.find("vdw-thermo"), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.err, good ? "" : std::string(kCannotWrite) + c.reason + "\n");
    }
    EXPECT_EQ(tree_of(dir.path()), (Tree{{"Mollier.csv", c.after ? c.after : c.old_chart}}));
  }
}

// The same on a disk that is full for the chart (a tmpfs of 40 kB, mounted
// in a namespace of the run's own): the room for the whole chart is taken
// before a byte of the old one is overwritten, its holes' too, and where there
// is none the old chart stays as it was.
TEST(ChartFile, FullDiskLeavesChartInFolderItCannotWriteUntouched) {
  if (const std::string why = why_not_as_other_users(); !why.empty()) GTEST_SKIP() << why;
  if (!works("unshare --mount true", "a full disk")) GTEST_SKIP() << "needs mount namespaces";
  const std::string sparse = std::string(30000, '\0') + "end";
  const struct {
    const char* what;
    const char* old_chart;  // commands that make it in the tmpfs
    int pages_filled;       // of the tmpfs's ten, by another file
    const char* reason;     // "" for a good run
    std::string before;     // the old chart's content
  } cases[] = {
      {"sparse, two pages free", "truncate -s 30000 Mollier.csv && printf end >>Mollier.csv", 7,
       "No space left on device", sparse},
      {"sparse, room enough", "truncate -s 30000 Mollier.csv && printf end >>Mollier.csv", 0, "",
       sparse},
      {"shorter, two pages free", R"(printf "an older chart\n" >Mollier.csv)", 7,
       "No space left on device", kOldChart},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const test::TempDir dir;
    fs::permissions(dir.path(), static_cast<fs::perms>(0755));
    // What the run left in the tmpfs, copied out before the namespace ends.
    const test::ProgramRun run = test::run_in(
        dir.path(), for_all_users("mkdir disk && VDW=\"$VDW\" unshare --mount sh -c '"
                                  "mount -t tmpfs -o size=40k,mode=755 tmpfs disk && cd disk && " +
                                  std::string(c.old_chart) +
                                  " && chown 65534:65534 Mollier.csv && "
                                  "dd if=/dev/zero of=fill bs=4096 count=" +
                                  std::to_string(c.pages_filled) + " 2>/dev/null && " + kAsNobody +
                                  "\"$VDW\"; status=$?; cat Mollier.csv >../after; ls >../names; "
                                  "exit $status'"));
    const bool good = *c.reason == '\0';
    EXPECT_EQ(run.exit_status, good ? 0 : 1);
    EXPECT_EQ(run.err, good ? "" : std::string(kCannotWrite) + c.reason + "\n");
    EXPECT_EQ(tree_of(dir.path()), (Tree{{"disk", "folder"},
                                         {"after", good ? kChart : c.before},
                                         {"names", "Mollier.csv\nfill\n"}}));
  }
}

// The old chart's extended attributes come along, its access control list
// above all; one that the user lacks the privilege to set is left out, unless
// it controls access. A first chart gets what creating a file gives, the
// folder's default access control list too (whatever the umask).
TEST(ChartFile, KeepsExtendedAttributes) {
  if (!strace_available()) GTEST_SKIP() << "needs strace, to fail the program's system calls";
  if (std::system("command -v setfacl getfacl >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs setfacl and getfacl (package acl)";
  }
  const std::string setup = std::string(kPlantOldChart) +
                            " && setfacl -m u:nobody:--- Mollier.csv && /usr/bin/python3 -c "
                            "\"import os; os.setxattr('Mollier.csv', 'user.note', b'kept')\"";
  const Calls calls = chart_calls("", setup);
  const std::string acl = "user::rw-\nuser:nobody:---\ngroup::r--\nmask::r--\nother::r--\n\n";
  const std::string no_acl = "user::rw-\ngroup::r--\nother::r--\n\n";
  const struct {
    const char* what;
    std::string options;
    const char* reason;  // "" for a good run
    std::string acl;
    const char* names;     // the attributes' names, as Python lists them
    std::string folder{};  // commands for the folder in place of the old chart
  } cases[] = {
      {"copied", "", "", acl, "['system.posix_acl_access', 'user.note']"},
      {"listing fails", inject(calls, "flistxattr", "error=EIO"), "Input/output error", acl,
       "['system.posix_acl_access', 'user.note']"},
      {"a file system without them", inject(calls, "flistxattr", "error=EOPNOTSUPP"), "", no_acl,
       "[]"},
      {"reading the access control list fails",
       inject(calls, "fgetxattr system.posix_acl_access", "error=EIO"), "Input/output error", acl,
       "['system.posix_acl_access', 'user.note']"},
      {"the access control list refused",
       inject(calls, "fsetxattr system.posix_acl_access", "error=EPERM"), "Operation not permitted",
       acl, "['system.posix_acl_access', 'user.note']"},
      {"another attribute refused", inject(calls, "fsetxattr user.note", "error=EPERM"), "", acl,
       "['system.posix_acl_access']"},
      {"another attribute unreadable", inject(calls, "fgetxattr user.note", "error=EACCES"), "",
       acl, "['system.posix_acl_access']"},
      {"an attribute removed meanwhile", inject(calls, "fgetxattr user.note", "error=ENODATA"), "",
       acl, "['system.posix_acl_access']"},
      // As `: >Mollier.csv` gives it here.
      {"a first chart in a folder with a default list", "", "",
       "user::rw-\nuser:nobody:rw-\ngroup::r-x\t#effective:r--\nmask::rw-\nother::r--\n\n",
       "['system.posix_acl_access']", "setfacl -d -m u:nobody:rw- . && umask 077"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what + (": " + c.options));
    const test::TempDir dir;
    const test::ProgramRun run = test::run_in(
        dir.path(), (c.folder.empty() ? setup : c.folder) + "\n" + under_strace(c.options));
    const bool good = *c.reason == '\0';
    EXPECT_EQ(run.exit_status, good ? 0 : 1);
    EXPECT_EQ(run.err, good ? "" : std::string(kCannotWrite) + c.reason + "\n");
    EXPECT_EQ(tree_of(dir.path()), (Tree{{"Mollier.csv", good ? kChart : kOldChart}}));
    const test::ProgramRun attributes =
        test::run_in(dir.path(),
                     "getfacl -c Mollier.csv && /usr/bin/python3 -c "
                     "\"import os; print(sorted(os.listxattr('Mollier.csv')))\"");
    EXPECT_EQ(attributes.out, c.acl + c.names + "\n");
  }
}

// A run ended by a signal at any point leaves exactly the old chart or the
// new one, and the table it printed. Every signal that ends a program by
// default and can be caught is caught while the run has made a file, to
// remove it: only SIGKILL can leave one.
TEST(ChartFile, InterruptedRunLeavesOldChart) {
  if (!strace_available()) GTEST_SKIP() << "needs strace, to stop the program at a system call";
  const Calls unnamed = chart_calls("");
  // As on a file system without unnamed files: the new file has a name from the start.
  const std::string named = inject(unnamed, "openat O_TMPFILE", "error=EOPNOTSUPP") + " ";
  const Calls named_calls = chart_calls(named);
  const std::string dangling = "ln -s new.csv Mollier.csv";
  const Calls dangling_calls = chart_calls("", dangling);
  const struct {
    const char* what;
    std::string script;
    int signal;
    std::string setup = kPlantOldChart;
    Tree after = {{"Mollier.csv", kOldChart}};
  } cases[] = {
      {"SIGKILL while flushing", under_strace("-e inject=fsync:signal=SIGKILL"), SIGKILL},
      {"SIGTERM while flushing", under_strace("-e inject=fsync:signal=SIGTERM"), SIGTERM},
      {"SIGINT while flushing", under_strace("-e inject=fsync:signal=SIGINT"), SIGINT},
      {"SIGUSR1 while named", under_strace(inject(unnamed, "close", "signal=SIGUSR1")), SIGUSR1},
      // While the new file gets its name, and between that and renaming it.
      {"SIGTERM while naming", under_strace(inject(unnamed, "linkat", "signal=SIGTERM")), SIGTERM},
      {"SIGHUP while named", under_strace(inject(unnamed, "close", "signal=SIGHUP")), SIGHUP},
      {"SIGQUIT while named", under_strace(inject(unnamed, "close", "signal=SIGQUIT")), SIGQUIT},
      {"file size limit", "ulimit -f 10; \"$VDW\"", SIGXFSZ},
      {"named file: SIGTERM while flushing", under_strace(named + "-e inject=fsync:signal=SIGTERM"),
       SIGTERM},
      {"named file: SIGINT while writing",
       under_strace(named + inject(named_calls, "write", "signal=SIGINT")), SIGINT},
      {"named file: file size limit", "ulimit -f 10; " + under_strace(named), SIGXFSZ},
      // What a timer, a profiler, a pipe or any other process may send.
      {"named file: SIGUSR1 while flushing", under_strace(named + "-e inject=fsync:signal=SIGUSR1"),
       SIGUSR1},
      {"named file: SIGUSR2 while flushing", under_strace(named + "-e inject=fsync:signal=SIGUSR2"),
       SIGUSR2},
      {"named file: SIGALRM while flushing", under_strace(named + "-e inject=fsync:signal=SIGALRM"),
       SIGALRM},
      {"named file: SIGVTALRM while flushing",
       under_strace(named + "-e inject=fsync:signal=SIGVTALRM"), SIGVTALRM},
      {"named file: SIGPROF while flushing", under_strace(named + "-e inject=fsync:signal=SIGPROF"),
       SIGPROF},
      {"named file: SIGPIPE while flushing", under_strace(named + "-e inject=fsync:signal=SIGPIPE"),
       SIGPIPE},
      {"named file: SIGABRT while flushing", under_strace(named + "-e inject=fsync:signal=SIGABRT"),
       SIGABRT},
      {"named file: a real-time signal while flushing",
       under_strace(named + "-e inject=fsync:signal=" + std::to_string(SIGRTMIN + 6)),
       SIGRTMIN + 6},
      // The file made for a dangling link goes too, from the moment it exists;
      // once renamed over, it is the new chart.
      {"dangling link: SIGTERM while flushing",
       under_strace("-e inject=fsync:signal=SIGTERM"),
       SIGTERM,
       dangling,
       {{"Mollier.csv", "-> new.csv"}}},
      {"dangling link: SIGALRM while flushing",
       under_strace("-e inject=fsync:signal=SIGALRM"),
       SIGALRM,
       dangling,
       {{"Mollier.csv", "-> new.csv"}}},
      {"dangling link: SIGTERM while creating its target",
       under_strace(inject(dangling_calls, "openat O_CREAT", "signal=SIGTERM")),
       SIGTERM,
       dangling,
       {{"Mollier.csv", "-> new.csv"}}},
      {"SIGTERM while renaming",
       under_strace(inject(unnamed, "rename", "signal=SIGTERM")),
       SIGTERM,
       kPlantOldChart,
       {{"Mollier.csv", kChart}}},
      {"dangling link: SIGTERM while renaming",
       under_strace(inject(dangling_calls, "rename", "signal=SIGTERM")),
       SIGTERM,
       dangling,
       {{"Mollier.csv", "-> new.csv"}, {"new.csv", kChart}}},
      // Another process makes the link's target just before the program
      // would: theirs, and never removed as the program's own.
      {"dangling link: its target made meanwhile, SIGTERM while flushing",
       under_strace(inject(dangling_calls, "openat O_CREAT", "delay_enter=2000000") +
                    " -e inject=fsync:signal=SIGTERM") +
           " & program=$!\n"
           "i=0; until grep -q Trs \"$VDW_OUT\" || [ $i -gt 400 ]; do sleep 0.05; i=$((i + 1)); "
           "done; sleep 0.5; echo theirs >new.csv; wait $program",
       SIGTERM,
       dangling,
       {{"Mollier.csv", "-> new.csv"}, {"new.csv", "theirs\n"}}},
  };
  const std::string& out = test::good_run().run.out;
  const std::string table = out.substr(0, out.rfind("creating Mollier chart\n"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const test::TempDir dir;
    // No core file from SIGQUIT or SIGXFSZ; the shell reports a signal as 128 + its number.
    const test::ProgramRun run = test::run_in(
        dir.path(), c.setup + "\nulimit -c 0; " + c.script + "; echo \"status $?\" >&2");
    // The shell may name the signal before; the program says nothing.
    EXPECT_TRUE(run.err.ends_with("status " + std::to_string(128 + c.signal) + "\n")) << run.err;
    EXPECT_EQ(run.err.find("vdw-thermo"), std::string::npos) << run.err;
    EXPECT_EQ(tree_of(dir.path()), c.after);
    EXPECT_EQ(run.out, table) << "the table goes out before the chart is written";
  }
}

// Every system call on the chart's way fails once, in turn: the run says why,
// and leaves the old chart and nothing else.
TEST(ChartFile, FailingSystemCallLeavesOldChart) {
  if (!strace_available()) GTEST_SKIP() << "needs strace, to fail the program's system calls";
  const Calls unnamed = chart_calls("");
  const std::string named = inject(unnamed, "openat O_TMPFILE", "error=EOPNOTSUPP");
  const Calls named_calls = chart_calls(named);
  const std::string dangling = "ln -s new.csv Mollier.csv";
  const Calls dangling_calls = chart_calls("", dangling);
  const struct {
    const char* what;
    std::string options;
    const char* reason;
    std::string setup = kPlantOldChart;
    Tree after = {{"Mollier.csv", kOldChart}};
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
      // The file made for a dangling link is removed with the rest.
      {"dangling link: rename",
       inject(dangling_calls, "rename", "error=EIO"),
       "Input/output error",
       dangling,
       {{"Mollier.csv", "-> new.csv"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what + (": " + c.options));
    const test::TempDir dir;
    const test::ProgramRun run = test::run_in(dir.path(), c.setup + "\n" + under_strace(c.options));
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, std::string(kCannotWrite) + c.reason + "\n");
    EXPECT_EQ(tree_of(dir.path()), c.after);
  }
}

// What the system may say on the way without stopping the chart: a name
// taken, a write interrupted, no unnamed files here. And the new file is the
// user's alone until it gets the old one's mode: with that step skipped, it
// keeps the mode it was made with, whatever the umask (a reader who opened it
// before would read the chart once it is written).
TEST(ChartFile, GoodRunDespiteFaults) {
  if (!strace_available()) GTEST_SKIP() << "needs strace, to fail the program's system calls";
  const Calls unnamed = chart_calls("");
  const std::string named = inject(unnamed, "openat O_TMPFILE", "error=EOPNOTSUPP");
  const Calls named_calls = chart_calls(named);
  using fs::perms;
  constexpr perms kOldMode = perms::owner_read | perms::owner_write | perms::group_read |
                             perms::others_read;  // kPlantOldChart's 0644
  constexpr perms kPrivate = perms::owner_read | perms::owner_write;
  const struct {
    const char* what;
    std::string options;
    perms mode = kOldMode;
  } cases[] = {
      {"write interrupted", inject(unnamed, "write", "error=EINTR")},
      {"temporary name taken", inject(unnamed, "linkat", "error=EEXIST")},
      {"named file: temporary name taken",
       named + " " + inject(named_calls, "openat", "error=EEXIST")},
      {"no unnamed files: EISDIR", inject(unnamed, "openat O_TMPFILE", "error=EISDIR")},
      {"no unnamed files: EINVAL", inject(unnamed, "openat O_TMPFILE", "error=EINVAL")},
      {"mode not set", inject(unnamed, "fchmod", "retval=0"), kPrivate},
      {"named file: mode not set", named + " " + inject(named_calls, "fchmod", "retval=0"),
       kPrivate},
      // The old file, once replaced, has nothing of the chart to lose.
      {"closing the old chart fails after the rename",
       inject(unnamed, "close after rename", "error=EIO")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what + (": " + c.options));
    const test::TempDir dir;
    const test::ProgramRun run = test::run_in(
        dir.path(), std::string(kPlantOldChart) + "\numask 000; " + under_strace(c.options));
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(tree_of(dir.path()), (Tree{{"Mollier.csv", kChart}}));
    EXPECT_EQ(fs::status(dir.path() / "Mollier.csv").permissions(), c.mode);
  }
}

// When what the run made cannot be removed after a failure, the message says
// which files stay, by a path that leads to them from the working folder:
// through a link, its folder's path joined with the link's text.
TEST(ChartFile, NamesFilesLeftBehind) {
  if (!strace_available()) GTEST_SKIP() << "needs strace, to fail the program's system calls";
  const struct {
    const char* what;
    const char* setup;
    const char* folder;  // of the files left, as the message names it
    bool through_link;
  } cases[] = {
      {"old chart", kPlantOldChart, "", false},
      {"dangling link", "ln -s new.csv Mollier.csv", "", true},
      {"dangling link into another folder", "mkdir charts && ln -s ./charts/new.csv Mollier.csv",
       "./charts/", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const test::TempDir dir;
    const std::string options = inject(chart_calls("", c.setup), "rename", "error=EIO") +
                                " -e inject=unlinkat:error=EACCES";
    const test::ProgramRun run =
        test::run_in(dir.path(), std::string(c.setup) + "\n" + under_strace(options));
    EXPECT_EQ(run.exit_status, 1);
    const std::string folder = c.folder;
    const std::string name = c.through_link ? "new.csv" : "Mollier.csv";
    std::string start = kCannotWrite;
    start += "Input/output error; the temporary file ";
    start += folder;
    start += name;
    start += '.';
    const std::string left_behind = " is left behind (Permission denied)";
    std::string end = left_behind;
    if (c.through_link) {
      end += "; the empty file created through the link ";
      end += folder;
      end += name;
      end += left_behind;
    }
    ASSERT_TRUE(run.err.starts_with(start) && run.err.ends_with(end + "\n")) << run.err;
    const std::string letters =
        run.err.substr(start.size(), run.err.size() - start.size() - end.size() - 1);
    EXPECT_EQ(letters.size(), 6U) << letters;
    auto in_tree = [](const std::string& path) {
      return fs::path(path).lexically_normal().string();
    };
    std::string temporary = folder;
    temporary.append(name).append(".").append(letters);
    Tree left = {{in_tree(temporary), kChart}};
    if (c.through_link) {
      left.insert({{"Mollier.csv", "-> " + folder + "new.csv"}, {in_tree(folder + "new.csv"), ""}});
    }
    if (!folder.empty()) left.insert({in_tree(folder.substr(0, folder.size() - 1)), "folder"});
    if (!c.through_link) left.insert({"Mollier.csv", kOldChart});
    EXPECT_EQ(tree_of(dir.path()), left);
  }
}

}  // namespace
}  // namespace vdw
