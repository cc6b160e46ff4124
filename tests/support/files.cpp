/*
 * Helpers that let tests read back what code wrote: whole files, a directory's names, and a
 * stream's output captured through a file in a fresh TempDir, plus a scoped change of the working
 * directory.
 */
#include "support/files.hpp"

#include <fstream>
#include <sstream>
#include <system_error>

#include "support/temp_dir.hpp"

namespace vdw::test {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::set<std::string> entries_of(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::string captured_output(const std::function<void(std::FILE*)>& print) {
  const TempDir dir;
  const std::filesystem::path path = dir.path() / "output";
  // Binary, so that what is read back is what was written.
  std::FILE* stream = std::fopen(path.string().c_str(), "wb");
  // When the file cannot be opened, this message is returned in place of output, so a comparison
  // fails showing it rather than print being handed a null stream.
  if (stream == nullptr) return "cannot open " + path.string();
  print(stream);
  std::fclose(stream);
  return read_file(path);
}

std::string with_platform_line_ends(std::string_view text) {
#ifdef _WIN32
  std::string converted;
  for (const char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
#else
  return std::string(text);
#endif
}

WorkingDirectory::WorkingDirectory(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

// The error_code overload restores the previous directory without throwing from the destructor; a
// failure to restore is ignored.
WorkingDirectory::~WorkingDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace vdw::test
