// Replacing a file so that readers see either the old content or the new.
#pragma once

#include <string>
#include <string_view>

namespace vdw {

// Writes `content`, as text (each "\n" becomes the platform's line end), in
// place of the file that `path` names, as writing that file directly would,
// except that nothing ever sees a part of it. Returns "" on success;
// otherwise the reason, ready to print after "cannot write <path>: ".
//
// - Links: followed as the system follows them for opening the file, each
//   from the folder that holds it, so that no path need fit in PATH_MAX; the
//   content goes to the file they lead to, and every link stays as it was.
//   The file found so must be the one the system finds. A dangling link's
//   target is created where no file is (O_EXCL), as opening it for writing
//   would: empty at once, writable by the run whatever its mode, then
//   replaced by the content; a file another process makes there meanwhile is
//   found and written as an existing one. More than 40 links in a row fail
//   with "Too many levels of symbolic links". A magic link of /proc
//   (/dev/stdout and /dev/fd/N lead to one, as does the name that a shell's
//   `>(...)` gives) is opened as the system opens it, never read as a name:
//   its text ("pipe:[1234]", "/x (deleted)") names no file. What it leads to
//   is written as below; a file found so, which no name reaches, is written
//   over where it is, as in a folder the user may not write.
// - Planted files: in a folder that is sticky and that anyone may write (such
//   as /tmp), a link, a file or a pipe that belongs neither to the user nor to
//   the folder's owner is refused with "Permission denied", as the system
//   refuses opening it where fs.protected_symlinks, protected_regular and
//   protected_fifos are on (their usual setting). This is checked here too,
//   whatever the settings, for every link of the chain and for the file
//   found at the end; links on a folder's path are left to the system.
// - The folder: from the moment the file is found, its folder is held open,
//   and every later step (the new file, its name, the rename, a removal after
//   a failure or a signal) happens in that folder, wherever its path leads by
//   then. The name in it must still be the very file found, whose owner and
//   mode are kept; otherwise the run fails with "the file was replaced while
//   it was being opened" and changes nothing.
// - Permission: an existing file that the user may not open for writing is
//   refused as opening it would refuse it ("Permission denied", "Read-only
//   file system"), even where the folder would let it be replaced; the
//   effective user decides, and an administrator may write what the system
//   lets it write. A folder is refused with "Is a directory".
// - Attributes: the new file gets the old one's permission bits without the
//   set-user-ID, set-group-ID and sticky bits, its access control lists and
//   other extended attributes (on Linux; one outside the system namespace that
//   the user lacks the privilege to read or set is left out), and its owner
//   and group where the user may set them (an administrator always; anyone
//   else gets what the system allows, without failing for it). A file that
//   did not exist gets what creating it gives: it is created with mode 0666,
//   less the umask or as the folder's default access control list says.
// - Steps: the content goes to a new file beside the target, is flushed to
//   stable storage, and only then takes the target's place, in one step, so
//   that a reader or a crash sees the whole old file or the whole new one.
//   A hard link to the old file is parted from it: that other name keeps the
//   old content.
// - A folder the user may not write, holding a file they may write: the file
//   is written over where it is, as opening it would allow, once the room for
//   the whole content is taken, in the old file's holes too (reserved; where
//   the file system cannot reserve, the part beyond the old end is written
//   first, and a file that may have holes is refused: "the file has holes,
//   whose room this file system cannot reserve, and its folder cannot be
//   written"), so that a full disk is found before a byte of the old content
//   is overwritten and leaves it untouched. A content larger than the file
//   size limit (RLIMIT_FSIZE) is refused with "File too large" before the
//   file is touched. A longer old file is first cut to the content's length
//   (a failure there leaves it whole); from then until the content is
//   written, the signals below are held off, so that they end the run with
//   the whole new content. This one case is not atomic: a reader may see a
//   part of the new content, and an I/O error while writing, or SIGKILL, can
//   leave a mix of old and new.
// - Failure: the old file is untouched, and nothing the run made stays (no
//   temporary file, no file created through a dangling link, unless another
//   user moves that one away before it is found); where one cannot be
//   removed, the reason names it. Once the new file is in place, nothing
//   that happens to the old one (an error closing it) is a failure.
// - Interruption: a run ended by any signal that ends a program by default
//   and can be caught (an interrupt, Ctrl-C; a quit, termination or hang-up
//   request; a file size or CPU limit; SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
//   SIGPROF, SIGPIPE, SIGABRT, the real-time signals, and on Linux SIGIO,
//   SIGPWR and SIGSTKFLT) leaves the old file or the new one and nothing
//   else; one that the caller ignores stays ignored. The signals of a fault
//   in the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS)
//   keep their default. The handlers are the run's for the span of the
//   call only: the caller's actions and signal mask are as they were after
//   it. A kill that cannot be caught (SIGKILL) can leave the
//   temporary "<name>.XXXXXX" (the name cut short where the system's limit
//   for a name requires) and the empty file created through a dangling
//   link: the temporary file only in the moment between naming the new file
//   and putting it in place where the system can keep it without a name
//   (Linux, on most local file systems), and throughout elsewhere.
// - Not a file: a character device (a terminal, /dev/null) or a pipe is
//   written directly, as it has no content to keep and a new file in its
//   place would destroy it. A pipe is opened without waiting: with no reader
//   the run fails at once with "No such device or address", and a reader
//   that goes away gives "Broken pipe", not an end by SIGPIPE. A block device
//   or a socket is refused ("Is a block device", "Is a socket").
//
// Windows keeps this contract except where the system cannot: the new file
// gets the security its folder gives new files (only the old file's
// attributes carry over), a read-only file is refused whoever runs the
// program, a dangling link is reported rather than followed, the steps after
// the file is found go by its path (no folder is held), a file in a folder
// the user may not write is refused, and a run ended from outside while it
// writes leaves its "<name>.XXXXXX" beside the target, since Windows has
// neither unnamed files nor a handler that runs then. Sticky folders,
// devices, pipes and magic links are not Windows' matters.
// file_replace_windows.cpp says more.
//
// Running out of memory on the way throws std::bad_alloc, once whatever the
// run made is removed and the caller's signal actions are back.
std::string replace_file(const char* path, std::string_view content);

}  // namespace vdw
