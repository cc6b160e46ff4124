#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/random.h>
#include <sys/xattr.h>
#endif

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/file_replace.hpp"

namespace vdw {

namespace {

// The signals that end a program by default and that a user sends on purpose
// (Ctrl-C, Ctrl-\, kill, a closed terminal), and the one a file size limit
// sends. They are caught while the chart is written, to remove what the run
// made, before the signal ends the program as it would have.
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ};
constexpr int kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

#ifdef O_PATH
constexpr int kLookOnly = O_PATH;  // found and held, not opened: no permission, no device driver
#elif defined(O_SEARCH)
constexpr int kLookOnly = O_SEARCH;
#else
constexpr int kLookOnly = O_RDONLY;
#endif

// Reasons of our own, beside the system's errno values.
enum : int { kBlockDevice = -1, kSocket = -2, kReplacedMeanwhile = -3 };

// What the signal handler removes: names in the held folder, each armed and
// disarmed with the ending signals held off, together with the call that
// creates or removes it, so the handler never removes a name that is not (or
// not yet) ours. Plain buffers and flags: what a handler may read anywhere.
struct PendingName {
  char name[264];  // the longest name most file systems allow, ".XXXXXX" and its end
  volatile std::sig_atomic_t armed;
};
enum { kTemporary, kCreated };  // the new file's name; a file made through a dangling link
PendingName pending[2] = {};
volatile std::sig_atomic_t pending_folder = -1;

void remove_pending_and_end(int signal_number) {
  for (const PendingName& name : pending) {
    if (name.armed != 0) unlinkat(pending_folder, name.name, 0);
  }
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
  action.sa_handler = remove_pending_and_end;
  action.sa_mask = ending_signal_set();
  for (int i = 0; i < kEndingSignalCount; ++i) {
    sigaction(kEndingSignals[i], nullptr, &saved[i]);
    if (saved[i].sa_handler != SIG_IGN) sigaction(kEndingSignals[i], &action, nullptr);
  }
}

void restore_ending_signals(const struct sigaction (&saved)[kEndingSignalCount]) {
  for (int i = 0; i < kEndingSignalCount; ++i) sigaction(kEndingSignals[i], &saved[i], nullptr);
}

// Runs `step` (which returns 0 or an error) with the ending signals held off,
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

// The file that the content replaces, and the folder that holds it, held open
// from the moment it is found.
struct Target {
  int folder = -1;
  std::string folder_path;  // for messages: "" for the working folder
  std::string name;         // in `folder`
  int fd = -1;              // open for writing; -1 where there is no file yet
  struct stat status = {};  // of `fd`
  bool created = false;     // made, empty, through a dangling link by this run
};

void arm(int slot, const Target& target, const char* name) {
  std::snprintf(pending[slot].name, sizeof pending[slot].name, "%s", name);
  pending_folder = target.folder;
  pending[slot].armed = 1;
}

// What the kernel refuses where fs.protected_symlinks, protected_regular and
// protected_fifos are on: in a folder that is sticky and that anyone may
// write (/tmp), what belongs neither to the user nor to the folder's owner,
// which anyone could have put there.
bool planted_by_another(const struct stat& entry, const struct stat& folder) {
  return (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH) &&
         entry.st_uid != geteuid() && entry.st_uid != folder.st_uid;
}

// Opens the folder part of `path` as the kernel finds it, and leaves the last part in `target`.
int open_folder(const std::string& path, Target& target) {
  const std::size_t slash = path.rfind('/');
  target.folder_path = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  // All of a bare name; a path that ends in '/' names its folder.
  target.name = slash + 1 == path.size() ? std::string(".") : path.substr(slash + 1);
  const char* folder = target.folder_path.empty() ? "." : target.folder_path.c_str();
  target.folder = open(folder, kLookOnly | O_DIRECTORY | O_CLOEXEC);
  return target.folder < 0 ? errno : 0;
}

// Lets the kernel follow `name` in `folder`, under its rules for links, and
// gives the status of the file it leads to and a path to that file.
int follow(int folder, const std::string& name, const char* path, struct stat& found,
           std::string& final_path) {
  final_path.assign(PATH_MAX, '\0');
#ifdef __linux__
  const int fd = openat(folder, name.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) return errno;
  char fd_path[32];
  std::snprintf(fd_path, sizeof fd_path, "/proc/self/fd/%d", fd);
  const int error = fstat(fd, &found) == 0 ? 0 : errno;
  const ssize_t length = readlink(fd_path, final_path.data(), final_path.size());
  close(fd);
  if (error != 0) return error;
  if (length > 0 && static_cast<std::size_t>(length) < final_path.size()) {
    final_path.resize(static_cast<std::size_t>(length));
    return 0;
  }
#else
  if (fstatat(folder, name.c_str(), &found, 0) != 0) return errno;
#endif
  // Found in user space, so only a guess: the caller checks it is the same file.
  if (realpath(path, final_path.data()) == nullptr) return errno;
  final_path.resize(std::strlen(final_path.c_str()));
  return 0;
}

// Lets the kernel follow the link `target.name` (a dangling one's target is
// created, as opening it for writing would), and holds the folder of the file
// it leads to in place of the link's.
int follow_link(const char* path, Target& target, struct stat& found) {
  std::string final_path;
  int error = follow(target.folder, target.name, path, found, final_path);
  if (error == ENOENT) {
    const int fd = openat(target.folder, target.name.c_str(),
                          O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    close(fd);
    target.created = true;
    error = follow(target.folder, target.name, path, found, final_path);
  }
  if (error != 0) return error;
  close(target.folder);
  return open_folder(final_path, target);
}

// Finds the file that `path` leads to, holds its folder and opens the file
// for writing, as opening `path` for writing would (without emptying it).
// Run with the ending signals held off, so that a file created here is known
// to the handler before any of them can end the program.
int find_target(const char* path, Target& target) {
  if (const int error = open_folder(path, target); error != 0) return error;
  struct stat found = {};
  if (fstatat(target.folder, target.name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? 0 : errno;  // no file yet: the content creates it
  }
  struct stat folder = {};
  if (fstat(target.folder, &folder) != 0) return errno;
  if (S_ISLNK(found.st_mode)) {
    if (planted_by_another(found, folder)) return EACCES;
    if (const int error = follow_link(path, target, found); error != 0) return error;
    if (fstat(target.folder, &folder) != 0) return errno;
  }
  if (S_ISBLK(found.st_mode)) return kBlockDevice;
  if (S_ISSOCK(found.st_mode)) return kSocket;
  if ((S_ISREG(found.st_mode) || S_ISFIFO(found.st_mode)) && planted_by_another(found, folder)) {
    return EACCES;
  }
  // Not waiting for a pipe's reader, and not following a link put here since;
  // a folder is refused here as "Is a directory".
  target.fd = openat(target.folder, target.name.c_str(),
                     O_WRONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (target.fd < 0) return errno == ELOOP ? kReplacedMeanwhile : errno;
  if (fstat(target.fd, &target.status) != 0) return errno;
  if (target.status.st_dev != found.st_dev || target.status.st_ino != found.st_ino) {
    return kReplacedMeanwhile;
  }
  if (target.created) arm(kCreated, target, target.name.c_str());
  return 0;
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

// A device or a pipe has no content to keep, and a rename would put a file in
// its place. A pipe whose reader has gone gives EPIPE, not a silent end by
// SIGPIPE; standard output keeps SIGPIPE as it was.
int write_in_place(int fd, std::string_view content) {
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &pipe_signal, &previous);
  const int flags = fcntl(fd, F_GETFL);
  int error = flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? errno : 0;
  if (error == 0) error = write_all(fd, content);
  sigset_t arrived;
  int signal_number = 0;
  if (error == EPIPE && sigpending(&arrived) == 0 && sigismember(&arrived, SIGPIPE) == 1) {
    sigwait(&pipe_signal, &signal_number);
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return error;
}

// Reserves room for `length` bytes from `from`, without changing the file's
// size where the system can: a failure before the content is written then
// leaves the file as it was.
int reserve(int fd, off_t from, off_t length) {
#ifdef FALLOC_FL_KEEP_SIZE
  if (fallocate(fd, FALLOC_FL_KEEP_SIZE, from, length) == 0) return 0;
  if (errno != EOPNOTSUPP) return errno;
#endif
  return posix_fallocate(fd, from, length);
}

// The user may write the old file but not its folder: written over where it
// is, as opening it for writing would, but with the room the content needs
// reserved first, so that a full disk is found before the old content is touched.
int write_over(const Target& target, std::string_view content) {
  const auto size = static_cast<off_t>(content.size());
  if (size > target.status.st_size) {
    if (const int error = reserve(target.fd, target.status.st_size, size - target.status.st_size);
        error != 0) {
      return error;
    }
  }
  int error = write_all(target.fd, content);
  if (error == 0 && ftruncate(target.fd, size) != 0) error = errno;
  if (error == 0 && fsync(target.fd) != 0) error = errno;
  return error;
}

#ifdef __linux__
// Access control lists above all: without them the new file would be open to
// users whom the old one shut out. Attributes outside the system's namespace
// that the user lacks the privilege to read or set (trusted.*, security.*)
// grant nothing and are left out.
int copy_extended_attributes(int from, int to) {
  std::string names(XATTR_LIST_MAX, '\0');  // the most that the system keeps
  std::string value(XATTR_SIZE_MAX, '\0');
  const ssize_t length = flistxattr(from, names.data(), names.size());
  if (length < 0) return errno == ENOTSUP ? 0 : errno;
  for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(&names[at])) + 1) {
    const char* name = &names[at];
    const ssize_t size = fgetxattr(from, name, value.data(), value.size());
    int error = size < 0 ? errno : 0;
    if (error == 0 && fsetxattr(to, name, value.data(), static_cast<std::size_t>(size), 0) != 0) {
      error = errno;
    }
    const bool optional =
        std::strncmp(name, "system.", 7) != 0 && (error == EPERM || error == EACCES);
    if (error != 0 && error != ENODATA && !optional) return error;
  }
  return 0;
}
#endif

mode_t current_umask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Gives the new file the old one's owner, group, permission bits and extended
// attributes, or those of a newly created file when there was none. Done
// before the content is written, so that a private chart is never readable by
// others, and in this order because a change of owner clears the set-ID bits
// and file capabilities.
int set_attributes(int fd, const Target& target) {
  if (target.fd < 0) return fchmod(fd, 0666 & ~current_umask()) == 0 ? 0 : errno;
  const struct stat& old = target.status;
  // Only an administrator may give a file away or to a group the user is not
  // in; anyone else keeps the file as their own, as writing in place would
  // not, but never fails for it. EINVAL: an owner the system cannot name here.
  if (fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM && errno != EINVAL) return errno;
  // Never the set-ID or sticky bits: they would give the chart more than the old file had.
  if (fchmod(fd, old.st_mode & 0777) != 0) return errno;
#ifdef __linux__
  return copy_extended_attributes(target.fd, fd);
#else
  return 0;
#endif
}

std::uint64_t random_bits() {
#ifdef __linux__
  std::uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) == sizeof bits) return bits;
#endif
  return static_cast<std::uint64_t>(std::time(nullptr)) ^
         (static_cast<std::uint64_t>(getpid()) << 32U);
}

// Tries `create_as` (which returns 0 or an errno) with fresh names of the form
// "<name>.XXXXXX" in the target's folder until one is free, with the ending
// signals held off so that the handler knows the name from the moment it exists.
template <typename Create>
int create_temporary_name(const Target& target, Create create_as) {
  constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr std::uint64_t kLetterCount = sizeof kLetters - 1;
  std::uint64_t bits = random_bits();
  std::string name;
  return with_ending_signals_held([&] {
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
      name = target.name + ".XXXXXX";
      std::uint64_t remaining = bits;
      for (std::size_t i = name.size() - 6; i < name.size(); ++i) {
        name[i] = kLetters[remaining % kLetterCount];
        remaining /= kLetterCount;
      }
      bits = bits * 6364136223846793005U + 1442695040888963407U;
      if (name.size() >= sizeof pending[kTemporary].name) return ENAMETOOLONG;
      error = create_as(name.c_str());
    }
    if (error == 0) arm(kTemporary, target, name.c_str());
    return error;
  });
}

// Opens the new file in the target's folder: without a name where the system
// allows it (Linux, with /proc to name it later), otherwise under a fresh name.
int open_new_file(const Target& target, int& fd) {
#ifdef __linux__
  if (access("/proc/self/fd", X_OK) == 0) {
    fd = openat(target.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) return 0;
    // EOPNOTSUPP, EISDIR, EINVAL: no O_TMPFILE here. EPERM is what ext4 says
    // in a folder that was removed, where the named file tells the real reason.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != EPERM) return errno;
  }
#endif
  return create_temporary_name(target, [&target, &fd](const char* name) {
    fd = openat(target.folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    return fd < 0 ? errno : 0;
  });
}

// Gives the unnamed file `fd` a fresh name beside the target.
int name_unnamed_file(int fd, const Target& target) {
  char fd_path[32];
  std::snprintf(fd_path, sizeof fd_path, "/proc/self/fd/%d", fd);
  return create_temporary_name(target, [&target, &fd_path](const char* name) {
    return linkat(AT_FDCWD, fd_path, target.folder, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
  });
}

// Renames the new file over the target, which ends what the handler removes.
int rename_into_place(const Target& target) {
  return with_ending_signals_held([&target] {
    const char* temporary = pending[kTemporary].name;
    if (renameat(target.folder, temporary, target.folder, target.name.c_str()) != 0) return errno;
    pending[kTemporary].armed = 0;
    pending[kCreated].armed = 0;
    return 0;
  });
}

// Removes what `slot` names after a failure. Returns "" or, where it stays,
// what to add to the reason for the failure.
std::string remove_pending(int slot, const Target& target, const char* what) {
  if (pending[slot].armed == 0) return "";
  const std::string name = target.folder_path + pending[slot].name;
  const int error = with_ending_signals_held([slot] {
    const int unlink_error = unlinkat(pending_folder, pending[slot].name, 0) == 0 ? 0 : errno;
    pending[slot].armed = 0;
    return unlink_error;
  });
  if (error == 0) return "";
  return std::string("; ") + what + " " + name + " is left behind (" + std::strerror(error) + ")";
}

// Writes the new file and renames it over the target.
//
// Where the file system allows it the new file has no name at all until its
// content is on stable storage (O_TMPFILE), so that not even SIGKILL can
// leave it behind while it is written. A name cannot be given to it over an
// existing one, so linkat gives it a fresh temporary name and renameat puts
// it in place: a named temporary file exists only between those two calls,
// and the signal handler covers that moment. Where O_TMPFILE is missing the
// file is named from the start and the handler covers the whole time.
int write_and_rename(const Target& target, std::string_view content) {
  int fd = -1;
  int error = open_new_file(target, fd);
  if (error == EACCES && target.fd >= 0) return write_over(target, content);
  if (error != 0) return error;
  error = set_attributes(fd, target);
  if (error == 0) error = write_all(fd, content);
  // On stable storage before the rename, or a crash could leave an empty file
  // where the old chart was.
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (error == 0 && pending[kTemporary].armed == 0) error = name_unnamed_file(fd, target);
  // Closed only once it has a name: /proc gives it one through the descriptor.
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0) error = rename_into_place(target);
  return error;
}

std::string reason_for(int error) {
  if (error == kBlockDevice) return "Is a block device";
  if (error == kSocket) return "Is a socket";
  if (error == kReplacedMeanwhile) return "the file was replaced while it was being opened";
  return std::strerror(error);
}

}  // namespace

std::string replace_file(const char* path, std::string_view content) {
  struct sigaction saved[kEndingSignalCount] = {};
  catch_ending_signals(saved);
  Target target;
  int error = with_ending_signals_held([path, &target] { return find_target(path, target); });
  if (error == 0) {
    const bool file = target.fd < 0 || S_ISREG(target.status.st_mode);
    error = file ? write_and_rename(target, content) : write_in_place(target.fd, content);
  }
  if (target.fd >= 0 && close(target.fd) != 0 && error == 0) error = errno;
  std::string reason = error == 0 ? "" : reason_for(error);
  if (error != 0) {
    reason += remove_pending(kTemporary, target, "the temporary file");
    reason += remove_pending(kCreated, target, "the empty file created through the link");
  }
  if (target.folder >= 0) close(target.folder);
  restore_ending_signals(saved);
  return reason;
}

}  // namespace vdw
