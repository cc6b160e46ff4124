#include "support/temp_dir.hpp"

#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vdw::test {

// create_directory fails on a name that exists, so a directory it makes is ours alone.
TempDir::TempDir() {
  std::random_device seed;
  std::mt19937_64 bits(seed());
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = base / ("vdw-thermo-test-" + std::to_string(bits()));
    if (std::filesystem::create_directory(path_)) return;
  }
  throw std::runtime_error("no fresh directory under " + base.string());
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace vdw::test
