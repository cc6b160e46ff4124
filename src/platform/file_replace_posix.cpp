#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/file_replace.hpp"

namespace vdw {

namespace {

// The signals that end a program by default and that a user sends on purpose
// (Ctrl-C, Ctrl-\, kill, a closed terminal), and the one a file size limit
// sends. While the new file is made they are caught, to remove its temporary
// name, if it has one, before the signal ends the program as it would have.
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ};
constexpr int kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// The name of the temporary file while it exists, or null: all that the
// signal handler reads. It is set and cleared only with the ending signals
// held off, together with the call that creates or removes the name, so the
// handler never removes a name that is not (or not yet) ours.
std::atomic<const char*> pending_temporary{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free, "read in a signal handler");

void remove_temporary_and_end(int signal_number) {
  if (const char* name = pending_temporary.load()) unlink(name);
  // Ends the program by the same signal, so that its status still says which.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

sigset_t ending_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kEndingSignals) sigaddset(&set, signal_number);
  return set;
}

// Catches the ending signals that are not ignored (a signal ignored by
// `nohup` or for a background job cannot end the program), keeping the
// earlier actions in `saved`.
void catch_ending_signals(struct sigaction (&saved)[kEndingSignalCount]) {
  struct sigaction action = {};
  action.sa_handler = remove_temporary_and_end;
  action.sa_mask = ending_signal_set();
  for (int i = 0; i < kEndingSignalCount; ++i) {
    sigaction(kEndingSignals[i], nullptr, &saved[i]);
    if (saved[i].sa_handler != SIG_IGN) sigaction(kEndingSignals[i], &action, nullptr);
  }
}

void restore_ending_signals(const struct sigaction (&saved)[kEndingSignalCount]) {
  for (int i = 0; i < kEndingSignalCount; ++i) sigaction(kEndingSignals[i], &saved[i], nullptr);
}

// Runs `step` (which returns 0 or an errno) with the ending signals held off,
// then lets any that arrived meanwhile take effect.
template <typename Step>
int with_ending_signals_held(Step step) {
  const sigset_t ending = ending_signal_set();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &ending, &previous);
  const int error = step();
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return error;
}

// Tries `create_as` (which returns 0 or an errno) with fresh names of the form
// "<target>.XXXXXX" until one is free, and leaves in `name` the one it took.
template <typename Create>
int create_unique_name(const std::string& target, std::string& name, Create create_as) {
  constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr std::uint64_t kLetterCount = sizeof kLetters - 1;
  std::uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != sizeof bits) {
    bits = static_cast<std::uint64_t>(std::time(nullptr)) ^
           (static_cast<std::uint64_t>(getpid()) << 32U);
  }
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    name = target + ".XXXXXX";
    std::uint64_t remaining = bits;
    for (std::size_t i = name.size() - 6; i < name.size(); ++i) {
      name[i] = kLetters[remaining % kLetterCount];
      remaining /= kLetterCount;
    }
    bits = bits * 6364136223846793005U + 1442695040888963407U;
    error = create_as(name.c_str());
  }
  return error;
}

// Gives the new file a name of its own, with the ending signals held off so
// that the handler knows it from the moment it exists.
template <typename Create>
int create_temporary_name(const std::string& target, std::string& name, Create create_as) {
  return with_ending_signals_held([&] {
    const int error = create_unique_name(target, name, create_as);
    if (error == 0) {
      pending_temporary.store(name.c_str());
    } else {
      name.clear();  // there is no such file to remove
    }
    return error;
  });
}

// Writes all of `content`, however many calls the system needs for it.
int write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// The part of `path` up to and including its last '/'; "" for a bare name.
std::string directory_part(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// Follows `path` through symbolic links to the name that the content belongs
// under. Leaves that name in `target`, and whether something exists there in
// `exists`, with its status in `status`. Returns 0 or an errno.
int resolve_links(const char* path, std::string& target, struct stat& status, bool& exists) {
  constexpr int kMaxLinks = 40;  // what the kernel allows in one path
  target = path;
  for (int links = 0;; ++links) {
    if (lstat(target.c_str(), &status) != 0) {
      exists = false;
      // A dangling link, or no file yet: the content creates its target.
      return errno == ENOENT ? 0 : errno;
    }
    exists = true;
    if (!S_ISLNK(status.st_mode)) return 0;
    if (links == kMaxLinks) return ELOOP;
    std::string link(PATH_MAX, '\0');
    const ssize_t length = readlink(target.c_str(), link.data(), link.size());
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) == link.size()) return ENAMETOOLONG;
    link.resize(static_cast<std::size_t>(length));
    // A relative link is relative to the folder that holds it.
    if (link.starts_with('/')) {
      target = link;
    } else {
      target.erase(target.rfind('/') + 1);  // all of a bare name
      target += link;
    }
  }
}

mode_t current_umask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Gives the new file the old file's owner, group and permission bits, or
// those of a newly created file when there was none. Done before the content
// is written, so that a private chart is never readable by others, and in
// this order because a change of owner clears the set-user-ID and
// set-group-ID bits.
int set_owner_and_mode(int fd, const struct stat* old) {
  if (old == nullptr) return fchmod(fd, 0666 & ~current_umask()) == 0 ? 0 : errno;
  // Only an administrator may give a file away or to a group the user is not
  // in; anyone else keeps the file as their own, as writing in place would
  // not, but never fails for it. EINVAL: an owner the system cannot name here.
  if (fchown(fd, old->st_uid, old->st_gid) != 0 && errno != EPERM && errno != EINVAL) return errno;
  return fchmod(fd, old->st_mode & 07777) == 0 ? 0 : errno;
}

// A device or a pipe has no content to keep, and a rename would put a file
// in its place; it is written as opening it for writing would.
std::string write_in_place(const std::string& target, std::string_view content) {
  const int fd = open(target.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  int error = write_all(fd, content);
  if (close(fd) != 0 && error == 0) error = errno;
  return error == 0 ? "" : std::strerror(error);
}

// Opens the new file beside `target`: without a name where the system allows
// it, otherwise under a fresh name, left in `temporary`. Returns 0 or an errno.
int open_new_file(const std::string& target, std::string& temporary, int& fd) {
  const std::string directory = directory_part(target);
  // The name is given through /proc; without /proc the file is named from the start.
  if (access("/proc/self/fd", X_OK) == 0) {
    fd = open(directory.empty() ? "." : directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) return 0;
    // EOPNOTSUPP, EISDIR, EINVAL: no O_TMPFILE here. EPERM is what ext4 says
    // in a folder that was removed, where the named file tells the real reason.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != EPERM) return errno;
  }
  return create_temporary_name(target, temporary, [&fd](const char* name) {
    fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    return fd < 0 ? errno : 0;
  });
}

// Gives the unnamed file `fd` a fresh name beside `target`, left in `temporary`.
int name_unnamed_file(int fd, const std::string& target, std::string& temporary) {
  char fd_path[32];
  std::snprintf(fd_path, sizeof fd_path, "/proc/self/fd/%d", fd);
  return create_temporary_name(target, temporary, [&fd_path](const char* name) {
    return linkat(AT_FDCWD, fd_path, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
  });
}

// Renames `temporary` over `target`, and with it the handler's name.
int rename_into_place(const std::string& temporary, const std::string& target) {
  return with_ending_signals_held([&temporary, &target] {
    if (std::rename(temporary.c_str(), target.c_str()) != 0) return errno;
    pending_temporary.store(nullptr);
    return 0;
  });
}

// Removes the temporary file, if there is one, after a failure. Returns ""
// or, where it stays, what to add to the reason for the failure.
std::string remove_temporary(const std::string& temporary) {
  if (temporary.empty()) return "";
  const int error = with_ending_signals_held([&temporary] {
    const int unlink_error = unlink(temporary.c_str()) == 0 ? 0 : errno;
    pending_temporary.store(nullptr);
    return unlink_error;
  });
  if (error == 0) return "";
  std::string note = "; the temporary file ";
  note += temporary;
  note += " is left behind (";
  note += std::strerror(error);
  note += ")";
  return note;
}

// Writes the new file and renames it over `target`.
//
// Where the file system allows it the new file has no name at all until its
// content is on stable storage (O_TMPFILE), so that not even SIGKILL can
// leave it behind while it is written. A name cannot be given to it over an
// existing one, so linkat gives it a fresh temporary name and rename() puts
// it in place: a named temporary file exists only between those two calls,
// and the signal handler covers that moment. Where O_TMPFILE is missing the
// file is named from the start and the handler covers the whole time.
std::string write_and_rename(const std::string& target, const struct stat* old,
                             std::string_view content) {
  std::string temporary;  // the new file's name while it has one
  int fd = -1;
  if (const int error = open_new_file(target, temporary, fd); error != 0) {
    return std::strerror(error);
  }
  int error = set_owner_and_mode(fd, old);
  if (error == 0) error = write_all(fd, content);
  // On stable storage before the rename, or a crash could leave an empty file
  // where the old chart was.
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (error == 0 && temporary.empty()) error = name_unnamed_file(fd, target, temporary);
  // Closed only once it has a name: /proc gives it one through the descriptor.
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0) error = rename_into_place(temporary, target);
  if (error == 0) return "";
  return std::strerror(error) + remove_temporary(temporary);
}

}  // namespace

std::string replace_file(const char* path, std::string_view content) {
  std::string target;
  struct stat old = {};
  bool exists = false;
  if (const int error = resolve_links(path, target, old, exists); error != 0) {
    return std::strerror(error);
  }
  if (exists) {
    if (S_ISDIR(old.st_mode)) return std::strerror(EISDIR);
    // The rename needs only the folder to be writable; the user's right to
    // change the file is checked here, as opening it for writing would.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return std::strerror(errno);
    if (!S_ISREG(old.st_mode)) return write_in_place(target, content);
  }
  struct sigaction saved[kEndingSignalCount] = {};
  catch_ending_signals(saved);
  std::string reason = write_and_rename(target, exists ? &old : nullptr, content);
  restore_ending_signals(saved);
  return reason;
}

}  // namespace vdw
