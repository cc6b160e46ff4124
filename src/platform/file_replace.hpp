// Replacing a file so that readers see either the old content or the new.
#pragma once

#include <string>
#include <string_view>

namespace vdw {

// Writes `content`, as text (each "\n" becomes the platform's line end), to a
// new temporary file beside `path`, flushes it to stable storage and puts it
// in place of `path` in one step, with the permissions that creating `path`
// would give (0666 less the umask). Returns "" on success; otherwise the
// reason, ready to print after "cannot write <path>: ", and then the
// temporary file is gone and `path` is as it was.
std::string replace_file(const char* path, std::string_view content);

}  // namespace vdw
