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
// What that means for links, planted files in sticky folders, the folder
// held open, permissions and attributes, a folder the user may not write,
// failures, signals, devices and pipes, and Windows, is written once, as
// users rely on it: docs/cli.md, "How the file is written". The tests in
// tests/platform hold each of its clauses as a row. Two more for callers:
// - The signal handlers are the call's only: the caller's actions and
//   signal mask are as they were after it, an ignored signal stays ignored,
//   and the signals of a fault in the program itself (SIGSEGV, SIGBUS,
//   SIGFPE, SIGILL, SIGTRAP, SIGSYS) keep their default.
// - Running out of memory on the way throws std::bad_alloc, once whatever
//   the run made is removed and the caller's signal actions are back.
// file_replace_posix.cpp and file_replace_windows.cpp say how.
std::string replace_file(const char* path, std::string_view content);

}  // namespace vdw
