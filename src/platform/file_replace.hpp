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
// - Links: where `path` is a symbolic link, or a chain of them, the content
//   goes to the chain's final target, found from each link's text relative to
//   the folder that holds the link, and every link stays as it was. A target
//   that does not exist (a dangling link, or no file at `path`) is created. A
//   chain that does not end within the system's limit, a loop for one, fails
//   with "Too many levels of symbolic links".
// - Permission: an existing target that the user running the program may not
//   write is refused with "Permission denied", as opening it for writing would
//   be, even where the folder would let it be replaced; an administrator may
//   write what the system lets it write. A folder is refused with "Is a
//   directory"; a read-only file system gives its own reason.
// - Attributes: the new file gets the old one's permission bits, and its owner
//   and group where the user may set them (an administrator always; anyone
//   else gets what the system allows, without failing for it). A file that did
//   not exist gets what creating it gives (0666 less the umask).
// - Steps: the content goes to a new file beside the target, is flushed to
//   stable storage, and only then takes the target's place, in one step, so
//   that a reader or a crash sees the whole old file or the whole new one.
// - Failure: the old file is untouched and no temporary file stays; where one
//   cannot be removed, the reason names it.
// - Interruption: a run ended at any moment by an interrupt (Ctrl-C), a quit,
//   termination or hang-up request, or a file size limit leaves the old file
//   or the new one and nothing else. Where the system can keep the new file
//   without a name until it takes the target's place (Linux, on most local
//   file systems), even a kill that cannot be caught leaves nothing else,
//   except in the moment between naming it and putting it in place.
// - A target that exists but is not a file (a device, a pipe) is written
//   directly: it has no content to keep, and a new file in its place would
//   destroy it.
//
// Windows keeps this contract except where the system cannot: the new file
// gets the security its folder gives new files (only the old file's
// attributes carry over), a read-only file is refused whoever runs the
// program, a dangling link is reported rather than followed, and a run ended
// from outside while it writes leaves its "<name>.XXXXXX" beside the target,
// since Windows has neither unnamed files nor a handler that runs then.
// file_replace_windows.cpp says more.
std::string replace_file(const char* path, std::string_view content);

}  // namespace vdw
