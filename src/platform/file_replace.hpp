// Replacing a file so that readers see either the old content or the new.
#pragma once

#include <string>
#include <string_view>

namespace vdw {

// Writes `content`, as text (each "\n" becomes the platform's line end), in
// place of the file that `path` names, the way a user's own program writing
// that file would, but so that no reader and no failure ever sees a partial
// file. Returns "" on success; otherwise the reason, ready to print after
// "cannot write <path>: ".
//
// - Links: if `path` is a symbolic link, or a chain of them, the content goes
//   to the chain's final target and every link stays as it is; a target that
//   does not exist yet is created (as is `path` itself when it does not
//   exist). A chain that does not end within the system's limit, such as a
//   loop, fails with the reason "Too many levels of symbolic links".
// - Permission: an existing target that the user running the program may not
//   write is refused with "Permission denied" (an administrator may write
//   where the system lets one); a target that is a directory is refused with
//   "Is a directory".
// - Attributes: the new file gets the old file's permission bits, and its
//   owner and group where the user may set them (an administrator always can;
//   others keep what the system allows without failing for it). A file that did not exist
//   gets what creating it gives: 0666 less the umask where there are such
//   bits.
// - Steps: the content goes to a new file beside the target, is flushed to
//   stable storage, and only then put in place of the target in one step, so
//   that readers see the whole old file or the whole new one.
// - Failure: on any failure the old file is untouched and no temporary file
//   is left behind; if one cannot be removed, the reason names it.
// - Interruption: a run ended at any moment by an interrupt, termination,
//   hang-up or quit request, or by a file size limit, leaves the old file or
//   the new one in place, and nothing else. An abrupt kill leaves nothing
//   either, except during the instant it takes to put the file in place.
// - A target that exists but is no file (a device, a pipe) is written
//   directly: there is nothing to keep, and replacing it would destroy it.
std::string replace_file(const char* path, std::string_view content);

}  // namespace vdw
