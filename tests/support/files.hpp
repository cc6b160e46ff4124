// Reading what a test wrote, on any platform.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace vdw::test {

// The whole content of a file, or "" when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// The names in a directory, to see what a run left behind.
std::set<std::string> entries_of(const std::filesystem::path& dir);

// What `print` writes to the stream it is given.
std::string captured_output(const std::function<void(std::FILE*)>& print);

// `text` as a file written in text mode holds it: "\r\n" for each "\n" on
// Windows, unchanged elsewhere.
std::string with_platform_line_ends(std::string_view text);

// Makes `dir` the working directory for as long as it lives.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& dir);
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace vdw::test
