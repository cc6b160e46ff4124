// What replacing a file leaves of the process's own state on POSIX systems:
// the signal actions and the signal mask as the caller had them, and no
// descriptor more. The program writes several files in one run, and a library
// caller may have handlers of its own.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_replace.hpp"
#include "support/temp_dir.hpp"

namespace vdw {
namespace {

namespace fs = std::filesystem;

constexpr const char* kContent = "1,2\n3,4\n";

void caller_handler(int /*signal_number*/) {}

// The cases: a plain file, one through a chain of links into other folders,
// a dangling link's new target, and a failure (a folder in place of the file).
void write_each_kind(const fs::path& dir, std::string& reasons) {
  std::ofstream(dir / "plain.csv") << "old\n";
  fs::create_directories(dir / "charts" / "archive");
  std::ofstream(dir / "charts" / "archive" / "data.csv") << "old\n";
  fs::create_symlink("archive/data.csv", dir / "charts" / "middle.csv");
  fs::create_symlink("charts/middle.csv", dir / "linked.csv");
  fs::create_symlink("charts/made.csv", dir / "dangling.csv");
  fs::create_directory(dir / "folder.csv");
  for (const char* name : {"plain.csv", "linked.csv", "dangling.csv", "folder.csv"}) {
    reasons += replace_file((dir / name).c_str(), kContent) + ";";
  }
}

TEST(ReplaceFilePosix, LeavesSignalActionsAndMaskAsTheCallerHadThem) {
  // One signal handled by the caller, one ignored, the others at their default.
  struct sigaction handled = {};
  handled.sa_handler = caller_handler;
  struct sigaction ignored = {};
  ignored.sa_handler = SIG_IGN;
  struct sigaction before_term = {};
  struct sigaction before_hup = {};
  ASSERT_EQ(sigaction(SIGTERM, &handled, &before_term), 0);
  ASSERT_EQ(sigaction(SIGHUP, &ignored, &before_hup), 0);
  sigset_t mask_before;
  sigset_t usr1;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  ASSERT_EQ(sigprocmask(SIG_BLOCK, &usr1, &mask_before), 0);

  const test::TempDir dir;
  std::string reasons;
  write_each_kind(dir.path(), reasons);
  EXPECT_EQ(reasons, ";;;Is a directory;");

  const struct {
    int signal_number;
    void (*handler)(int);
  } expected[] = {{SIGTERM, caller_handler}, {SIGHUP, SIG_IGN},  {SIGINT, SIG_DFL},
                  {SIGQUIT, SIG_DFL},        {SIGXFSZ, SIG_DFL}, {SIGPIPE, SIG_DFL},
                  {SIGUSR1, SIG_DFL},        {SIGUSR2, SIG_DFL}, {SIGALRM, SIG_DFL},
                  {SIGPROF, SIG_DFL},        {SIGABRT, SIG_DFL}, {SIGRTMIN, SIG_DFL},
                  {SIGRTMAX, SIG_DFL}};
  for (const auto& e : expected) {
    SCOPED_TRACE("signal " + std::to_string(e.signal_number));
    struct sigaction now = {};
    ASSERT_EQ(sigaction(e.signal_number, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, e.handler);
  }
  sigset_t mask_after;
  ASSERT_EQ(sigprocmask(SIG_SETMASK, nullptr, &mask_after), 0);
  for (const int signal_number :
       {SIGUSR1, SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGXFSZ, SIGPIPE, SIGUSR2, SIGALRM, SIGRTMIN}) {
    EXPECT_EQ(sigismember(&mask_after, signal_number), signal_number == SIGUSR1 ? 1 : 0)
        << "signal " << signal_number;
  }

  sigprocmask(SIG_SETMASK, &mask_before, nullptr);
  sigaction(SIGTERM, &before_term, nullptr);
  sigaction(SIGHUP, &before_hup, nullptr);
}

// Every descriptor in use, up to a bound well above what the test holds.
int open_descriptors() {
  int count = 0;
  for (int fd = 0; fd < 1024; ++fd) count += fcntl(fd, F_GETFD) != -1 ? 1 : 0;
  return count;
}

TEST(ReplaceFilePosix, ClosesEveryDescriptorItOpens) {
  const test::TempDir dir;
  const int before = open_descriptors();
  std::string reasons;
  write_each_kind(dir.path(), reasons);
  EXPECT_EQ(reasons, ";;;Is a directory;");
  EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
}  // namespace vdw
