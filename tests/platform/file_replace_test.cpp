// What replace_file promises on every platform: the content as text in place
// of the old file, and after a failure a reason, the old file as it was and
// nothing left beside it.
#include "platform/file_replace.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/files.hpp"
#include "support/temp_dir.hpp"

namespace vdw {
namespace {

namespace fs = std::filesystem;

constexpr const char* kContent = "1,2\n3,4\n\n5,6\n\n";

TEST(ReplaceFile, PutsTextInPlaceOfAnyOldFile) {
  const struct {
    const char* what;
    const char* old_content;  // nullptr: no old file
  } cases[] = {
      {"new file", nullptr},
      {"longer old file", "an older file, longer than the new one\n\n\n\n\n\n\n\n\n\n\n\n"},
      {"empty old file", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const test::TempDir dir;
    const fs::path target = dir.path() / "chart.csv";
    if (c.old_content != nullptr) std::ofstream(target, std::ios::binary) << c.old_content;
    EXPECT_EQ(replace_file(target.string().c_str(), kContent), "");
    EXPECT_EQ(test::read_file(target), test::with_platform_line_ends(kContent));
    EXPECT_EQ(test::entries_of(dir.path()), std::set<std::string>{"chart.csv"});
  }
}

TEST(ReplaceFile, FailureLeavesEverythingAsItWas) {
  const test::TempDir dir;
  const fs::path folder = dir.path() / "chart.csv";
  fs::create_directory(folder);
  std::ofstream(folder / "inside", std::ios::binary) << "kept";
  // Named as a file would be, and as a folder.
  for (const std::string& target : {folder.string(), folder.string() + "/"}) {
    SCOPED_TRACE("the target is a directory: " + target);
    EXPECT_EQ(replace_file(target.c_str(), kContent), "Is a directory");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(test::entries_of(folder), std::set<std::string>{"inside"});
    EXPECT_EQ(test::read_file(folder / "inside"), "kept");
  }
  {
    SCOPED_TRACE("the folder does not exist");
    const fs::path target = dir.path() / "missing" / "chart.csv";
    const std::string reason = replace_file(target.string().c_str(), kContent);
    // The wording is the system's; it must be there, on one line.
    EXPECT_NE(reason, "");
    EXPECT_EQ(reason.find_first_of("\r\n"), std::string::npos) << reason;
  }
  EXPECT_EQ(test::entries_of(dir.path()), std::set<std::string>{"chart.csv"});
}

}  // namespace
}  // namespace vdw
