#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/random.h>
#include <sys/vfs.h>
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
#include <exception>
#include <string>

#include "platform/file_replace.hpp"

namespace vdw {

namespace {

// The signals that end a program by default and that a handler can catch:
// those a user sends (Ctrl-C, Ctrl-\, kill, a closed terminal), a timer or a
// limit sends, or any other process may send, the real-time ones too. They
// are caught while the chart is written, to remove what the run made, before
// the signal ends the program as it would have. Left to their default are the
// signals of a fault in the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGTRAP, SIGSYS), which a debugger or a sanitizer needs; and no signal whose
// default is to be ignored somewhere (SIGIO and SIGPWR outside Linux) is
// raised again as if it ended the program.
constexpr int kNamedEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGABRT, SIGUSR1,   SIGUSR2, SIGPIPE,
    SIGALRM,   SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
#ifdef __linux__
    SIGPOLL,   SIGPWR,
#endif
#ifdef SIGSTKFLT  // not on every Linux architecture (mips has none)
    SIGSTKFLT,
#endif
};
constexpr int kNamedEndingSignalCount = sizeof kNamedEndingSignals / sizeof kNamedEndingSignals[0];
constexpr int kMostEndingSignals = kNamedEndingSignalCount + 64;

struct EndingSignals {
  int number[kMostEndingSignals];
  int count;
};

EndingSignals ending_signals() {
  EndingSignals signals = {};
  for (const int signal_number : kNamedEndingSignals)
    signals.number[signals.count++] = signal_number;
#ifdef SIGRTMIN
  for (int signal_number = SIGRTMIN;
       signal_number <= SIGRTMAX && signals.count < kMostEndingSignals; ++signal_number) {
    signals.number[signals.count++] = signal_number;
  }
#endif
  return signals;
}

#ifdef O_PATH
constexpr int kLookOnly = O_PATH;  // found and held, not opened: no permission, no device driver
#elif defined(O_SEARCH)
constexpr int kLookOnly = O_SEARCH;
#else
constexpr int kLookOnly = O_RDONLY;
#endif

// Reasons of our own, beside the system's errno values. kMadeMeanwhile: the
// file that a dangling link leads to was made by another process between our
// look and our creating it; the search starts again and finds it. kSparse: an
// old file with holes, written over where it is, on a file system that
// cannot reserve their room. kMagicLink: the walk reached a link that only
// the kernel can follow.
enum : int {
  kBlockDevice = -1,
  kSocket = -2,
  kReplacedMeanwhile = -3,
  kMadeMeanwhile = -4,
  kSparse = -5,
  kMagicLink = -6,
};

// The most links followed in a row, as the system follows them.
constexpr int kMostLinks = 40;

// What the signal handler removes: names in the held folder, each armed and
// disarmed with the ending signals held off, together with the call that
// creates or removes it, so the handler never removes a name that is not (or
// not yet) ours. Plain buffers and flags: what a handler may read anywhere.
struct PendingName {
  char name[NAME_MAX + 1];  // a temporary name is shortened to fit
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
  const EndingSignals signals = ending_signals();
  for (int i = 0; i < signals.count; ++i) sigaddset(&set, signals.number[i]);
  return set;
}

// The actions of the ending signals before the run's own.
struct SavedActions {
  EndingSignals signals = ending_signals();
  struct sigaction action[kMostEndingSignals] = {};
};

// Catches the ending signals that are not ignored (a signal ignored by
// `nohup` or for a background job cannot end the program), keeping the
// earlier actions in `saved`.
void catch_ending_signals(SavedActions& saved) {
  struct sigaction action = {};
  action.sa_handler = remove_pending_and_end;
  action.sa_mask = ending_signal_set();
  for (int i = 0; i < saved.signals.count; ++i) {
    sigaction(saved.signals.number[i], nullptr, &saved.action[i]);
    if (saved.action[i].sa_handler != SIG_IGN) sigaction(saved.signals.number[i], &action, nullptr);
  }
}

void restore_ending_signals(const SavedActions& saved) {
  for (int i = 0; i < saved.signals.count; ++i) {
    sigaction(saved.signals.number[i], &saved.action[i], nullptr);
  }
}

// Holds the ending signals off for its lifetime, then lets any that arrived
// meanwhile take effect.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    const sigset_t ending = ending_signal_set();
    sigprocmask(SIG_BLOCK, &ending, &previous_);
  }
  ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Runs `step` (which returns 0 or an error) with the ending signals held off.
template <typename Step>
int with_ending_signals_held(Step step) {
  const EndingSignalsHeld held;
  return step();
}

// The file that the content replaces, and the folder that holds it, held open
// from the moment it is found.
struct Target {
  int folder = -1;
  std::string folder_path;  // for messages: "" for the working folder
  std::string name;         // in `folder`
  int fd = -1;              // open for writing; -1 where there is no file yet
  struct stat status = {};  // of `fd`
  bool written = false;     // the content went through `fd`, whose close may then report its loss
  bool opened_by_kernel = false;  // through a magic link: `name` does not name the file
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

// Holds the folder part of `path`, found from `folder` as the kernel finds it
// (from the working folder where `folder` is AT_FDCWD), and leaves the last
// part in `target`. `path` is the user's path or a link's text.
int hold_folder(int folder, const std::string& path, Target& target) {
  const std::size_t slash = path.rfind('/');
  // All of a bare name; a path that ends in '/' names its folder.
  std::string name = slash + 1 == path.size() ? std::string(".") : path.substr(slash + 1);
  if (slash != std::string::npos || folder == AT_FDCWD) {
    const std::string part = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int held = openat(folder, part.c_str(), kLookOnly | O_DIRECTORY | O_CLOEXEC);
    if (held < 0) return errno;
    if (target.folder >= 0) close(target.folder);
    target.folder = held;
  }
  target.name = std::move(name);
  // For messages: a path by which the kernel finds the same folder from the working one.
  if (slash != std::string::npos) {
    const std::string part = path.substr(0, slash + 1);
    target.folder_path = path[0] == '/' ? part : target.folder_path + part;
  }
  return 0;
}

// Whether the links in `folder` are the kernel's own (/proc/self/fd/1,
// /proc/self/cwd): their text ("pipe:[1234]", "/x (deleted)") names nothing,
// and only the kernel's open follows them, to what the descriptor has open.
bool holds_magic_links(int folder) {
#ifdef __linux__
  struct statfs file_system = {};
  return fstatfs(folder, &file_system) == 0 && file_system.f_type == PROC_SUPER_MAGIC;
#else
  (void)folder;
  return false;
#endif
}

// Follows the links that `target.name` leads through, each from the folder
// that holds it, so that no path is ever longer than a link's text, and holds
// the folder of the name found at the end. Each link must pass the check for
// planted files, as the kernel checks each link it follows. `missing`: the
// chain ends in a name that nothing has. A magic link ends the walk with
// kMagicLink, `target.name` naming it.
int walk_links(Target& target, struct stat& entry, bool& missing) {
  for (int links = 0;; ++links) {
    if (fstatat(target.folder, target.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
      missing = errno == ENOENT;
      return errno;
    }
    if (!S_ISLNK(entry.st_mode)) return 0;
    if (holds_magic_links(target.folder)) return kMagicLink;
    if (links == kMostLinks) return ELOOP;
    struct stat folder = {};
    if (fstat(target.folder, &folder) != 0) return errno;
    if (planted_by_another(entry, folder)) return EACCES;
    std::string text(PATH_MAX, '\0');
    const ssize_t length = readlinkat(target.folder, target.name.c_str(), text.data(), text.size());
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) == text.size()) return ENAMETOOLONG;
    text.resize(static_cast<std::size_t>(length));
    if (const int error = hold_folder(target.folder, text, target); error != 0) return error;
  }
}

// Creates the file that a dangling link leads to, as opening the link for
// writing would, but only where no file is: with O_EXCL, a file that another
// process makes meanwhile is theirs, and never removed as ours. Known to the
// signal handler from the moment it exists.
int create_through_link(Target& target) {
  target.fd = openat(target.folder, target.name.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
  if (target.fd < 0) return errno == EEXIST ? kMadeMeanwhile : errno;
  arm(kCreated, target, target.name.c_str());
  return fstat(target.fd, &target.status) == 0 ? 0 : errno;
}

// Opens what the magic link `target.name` leads to, as the kernel opens it.
// A block device or a socket is refused as anywhere else.
int open_magic_link(Target& target) {
  struct stat found = {};
  if (fstatat(target.folder, target.name.c_str(), &found, 0) != 0) return errno;
  if (S_ISBLK(found.st_mode)) return kBlockDevice;
  if (S_ISSOCK(found.st_mode)) return kSocket;
  target.fd =
      openat(target.folder, target.name.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (target.fd < 0) return errno;
  target.opened_by_kernel = true;
  if (fstat(target.fd, &target.status) != 0) return errno;
  return S_ISBLK(target.status.st_mode) ? kBlockDevice : 0;
}

// Follows the link `target.name` to the file it leads to (`entry`, found by
// lstat, and `found`, by stat). Returns 0 or an error; `target.fd` is open
// where the file was created through a dangling link, or opened through a
// magic one.
int follow_link(Target& target, struct stat& entry, struct stat& found) {
  const bool dangling = fstatat(target.folder, target.name.c_str(), &found, 0) != 0;
  if (dangling && errno != ENOENT) return errno;
  bool missing = false;
  if (const int walked = walk_links(target, entry, missing); walked != 0) {
    if (walked == kMagicLink) return open_magic_link(target);
    return missing && dangling ? create_through_link(target) : walked;
  }
  return dangling ? kMadeMeanwhile : 0;  // the end of the chain exists now: look again
}

// Finds the file that `path` leads to, holds its folder and opens the file
// for writing, as opening `path` for writing would (without emptying it).
// Run with the ending signals held off, so that a file created here is known
// to the handler before any of them can end the program.
int find_target(const char* path, Target& target) {
  if (const int error = hold_folder(AT_FDCWD, path, target); error != 0) return error;
  struct stat entry = {};
  if (fstatat(target.folder, target.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? 0 : errno;  // no file yet: the content creates it
  }
  // The file as the kernel finds it, under its own rules for links: what is
  // found by walking the links must be this very file.
  struct stat found = entry;
  if (S_ISLNK(entry.st_mode)) {
    if (const int error = follow_link(target, entry, found); error != 0 || target.fd >= 0) {
      return error;
    }
  }
  struct stat folder = {};
  if (fstat(target.folder, &folder) != 0) return errno;
  if (S_ISBLK(entry.st_mode)) return kBlockDevice;
  if (S_ISSOCK(entry.st_mode)) return kSocket;
  if ((S_ISREG(entry.st_mode) || S_ISFIFO(entry.st_mode)) && planted_by_another(entry, folder)) {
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

// Whether the old file may have holes where the content goes (its first
// `length` bytes): overwriting a hole needs a new block, which a full disk
// refuses half-way. Where the file system cannot tell where its holes are,
// a file with fewer blocks than its size may have them anywhere.
bool may_have_holes(const Target& target, off_t length) {
  const struct stat& old = target.status;
  if (length <= 0) return false;
  const bool sparse = old.st_blocks * 512 < old.st_size;
#ifdef SEEK_HOLE
  const off_t hole = lseek(target.fd, 0, SEEK_HOLE);
  lseek(target.fd, 0, SEEK_SET);
  if (hole >= 0 && hole < length) return true;
  // Told no hole at all: true, or a file system that does not look.
  return sparse && (hole < 0 || hole >= old.st_size);
#else
  return sparse;
#endif
}

// Takes the room on disk for the whole content before a byte of the old
// content is overwritten: beyond the old end, and in the old file's holes.
// Where the file system can, the room is reserved and the file stays as it
// was. Elsewhere an old file without holes gets the part of the content
// beyond its end written there first, which a failure cuts off again, and one
// that may have holes is refused (kSparse): the other way, a new file beside
// it, needs the folder that the user may not write. The C library's
// posix_fallocate is no substitute: it would fill that part with zeros, and a
// failure afterwards leave them in the chart.
int take_room(const Target& target, std::string_view content) {
  const auto size = static_cast<off_t>(content.size());
  const off_t old_size = target.status.st_size;
  if (size == 0) return 0;
#ifdef FALLOC_FL_KEEP_SIZE
  if (fallocate(target.fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0) return 0;
  if (errno != EOPNOTSUPP) return errno;
#endif
  if (may_have_holes(target, size < old_size ? size : old_size)) return kSparse;
  if (size <= old_size) return 0;
  content.remove_prefix(static_cast<std::size_t>(old_size));
  for (off_t at = old_size; !content.empty();) {
    const ssize_t written = pwrite(target.fd, content.data(), content.size(), at);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
    at += written;
  }
  return 0;
}

// The user may write the old file but not its folder: written over where it
// is, as opening it for writing would, but only once nothing short of an I/O
// error can stop the content half-way: the room it needs is taken and a file
// size limit leaves room for it. Until then a failure leaves the old file as
// it was. From the first change to the old content until the file has its
// final length, the ending signals are held off: an interrupt then ends the
// run with the new content whole. A longer old file is cut to the new length
// first, so that what is left to fail after it is the write alone.
int write_over(const Target& target, std::string_view content) {
  const auto size = static_cast<off_t>(content.size());
  const off_t old_size = target.status.st_size;
  // Past the limit the system would cut the chart short and end the run by SIGXFSZ.
  struct rlimit limit = {};
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(size) > limit.rlim_cur) {
    return EFBIG;
  }
  int error = take_room(target, content);
  if (error == 0) {
    error = with_ending_signals_held([&] {
      if (size < old_size && ftruncate(target.fd, size) != 0) return errno;
      const int write_error = write_all(target.fd, content);
      // The offset tells how much of the content landed: none, and what
      // take_room wrote beyond the old end goes again.
      if (write_error != 0 && size > old_size && lseek(target.fd, 0, SEEK_CUR) == 0) {
        ftruncate(target.fd, old_size);
      }
      return write_error;
    });
  }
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

// Gives the new file the old one's owner, group, permission bits and extended
// attributes; one that replaces no file keeps what creating it gave. Done
// before the content is written, so that a private chart is never readable by
// others, and in this order because a change of owner clears the set-ID bits
// and file capabilities.
int set_attributes(int fd, const Target& target) {
  if (target.fd < 0) return 0;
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

// The start of the temporary names: the target's name, cut short where
// ".XXXXXX" would make a name longer than the folder's file system allows
// (never inside a character of UTF-8), so that any name it takes works.
std::string temporary_stem(const Target& target) {
  long most = fpathconf(target.folder, _PC_NAME_MAX);
  if (most < 0 || most > NAME_MAX) most = NAME_MAX;
  std::size_t cut = static_cast<std::size_t>(most) - 7;
  if (target.name.size() <= cut) return target.name;
  // A byte 10xxxxxx continues a character that began before it.
  while (cut > 0 && (static_cast<unsigned char>(target.name[cut]) & 0xC0U) == 0x80U) --cut;
  return target.name.substr(0, cut);
}

// Tries `create_as` (which returns 0 or an errno) with fresh names of the form
// "<name>.XXXXXX" in the target's folder until one is free, with the ending
// signals held off so that the handler knows the name from the moment it exists.
template <typename Create>
int create_temporary_name(const Target& target, Create create_as) {
  constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr std::uint64_t kLetterCount = sizeof kLetters - 1;
  std::uint64_t bits = random_bits();
  const std::string stem = temporary_stem(target);
  std::string name;
  return with_ending_signals_held([&] {
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
      name = stem + ".XXXXXX";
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
// A file that replaces none is created as creating it directly would: the
// kernel applies the umask, or the folder's default access control list. One
// that replaces a file is the user's alone until it has that file's mode.
int open_new_file(const Target& target, int& fd) {
  const mode_t mode = target.fd < 0 ? 0666 : 0600;
#ifdef __linux__
  if (access("/proc/self/fd", X_OK) == 0) {
    fd = openat(target.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) return 0;
    // EOPNOTSUPP, EISDIR, EINVAL: no O_TMPFILE here. EPERM is what ext4 says
    // in a folder that was removed, where the named file tells the real reason.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != EPERM) return errno;
  }
#endif
  return create_temporary_name(target, [&target, &fd, mode](const char* name) {
    fd = openat(target.folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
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

// Removes what `slot` names after a failure. Returns 0, or the errno of a
// removal that failed, the name staying in `pending[slot].name`.
int remove_pending(int slot) {
  if (pending[slot].armed == 0) return 0;
  return with_ending_signals_held([slot] {
    const int unlink_error = unlinkat(pending_folder, pending[slot].name, 0) == 0 ? 0 : errno;
    pending[slot].armed = 0;
    return unlink_error;
  });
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
int write_and_rename(Target& target, std::string_view content) {
  int fd = -1;
  int error = open_new_file(target, fd);
  if (error == EACCES && target.fd >= 0) {
    target.written = true;
    return write_over(target, content);
  }
  if (error != 0) return error;
  try {
    error = set_attributes(fd, target);
    if (error == 0) error = write_all(fd, content);
    // On stable storage before the rename, or a crash could leave an empty
    // file where the old chart was.
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (error == 0 && pending[kTemporary].armed == 0) error = name_unnamed_file(fd, target);
  } catch (...) {
    close(fd);
    throw;
  }
  // Closed only once it has a name: /proc gives it one through the descriptor.
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0) error = rename_into_place(target);
  return error;
}

std::string reason_for(int error) {
  if (error == kBlockDevice) return "Is a block device";
  if (error == kSocket) return "Is a socket";
  if (error == kReplacedMeanwhile || error == kMadeMeanwhile) {
    return "the file was replaced while it was being opened";
  }
  if (error == kSparse) {
    return "the file has holes, whose room this file system cannot reserve, and its folder "
           "cannot be written";
  }
  return std::strerror(error);
}

// Finds the target and writes the content to it.
int find_and_write(const char* path, std::string_view content, Target& target) {
  int error = with_ending_signals_held([path, &target] { return find_target(path, target); });
  // Where a dangling link led, another process made a file meanwhile: opening
  // the link now would open that file, and so does a second look.
  for (int attempt = 0; attempt < 10 && error == kMadeMeanwhile; ++attempt) {
    if (target.folder >= 0) close(target.folder);
    target = Target{};
    error = with_ending_signals_held([path, &target] { return find_target(path, target); });
  }
  if (error != 0) return error;
  const bool file = target.fd < 0 || S_ISREG(target.status.st_mode);
  target.written = !file || target.opened_by_kernel;
  if (!file) return write_in_place(target.fd, content);
  // A file that only a descriptor leads to has no name to put a new file at.
  if (target.opened_by_kernel) return write_over(target, content);
  return write_and_rename(target, content);
}

}  // namespace

std::string replace_file(const char* path, std::string_view content) {
  SavedActions saved;
  catch_ending_signals(saved);
  Target target;
  int error = 0;
  std::exception_ptr failure;
  try {
    error = find_and_write(path, content, target);
  } catch (...) {
    // Out of memory: whatever the run made goes before the caller hears of it.
    failure = std::current_exception();
    error = ENOMEM;
  }
  // Only a file the content went through can have lost some of it by the
  // time it is closed; the old file that a new one replaced has nothing to lose.
  if (target.fd >= 0 && close(target.fd) != 0 && target.written && error == 0) error = errno;
  const int left_temporary = error != 0 ? remove_pending(kTemporary) : 0;
  const int left_created = error != 0 ? remove_pending(kCreated) : 0;
  if (target.folder >= 0) close(target.folder);
  restore_ending_signals(saved);
  if (failure) std::rethrow_exception(failure);
  if (error == 0) return "";
  std::string reason = reason_for(error);
  const auto left_behind = [&](int slot, int left, const char* what) {
    if (left == 0) return;
    reason.append("; ").append(what).append(" ").append(target.folder_path);
    reason.append(pending[slot].name).append(" is left behind (");
    reason.append(std::strerror(left)).append(")");
  };
  left_behind(kTemporary, left_temporary, "the temporary file");
  left_behind(kCreated, left_created, "the empty file created through the link");
  return reason;
}

}  // namespace vdw
