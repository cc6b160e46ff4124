// What replace_file keeps of the old file on Windows: its read-only refusal
// and its attributes.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/file_replace.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

namespace vdw {
namespace {

namespace fs = std::filesystem;

// Written in binary, so the file holds these exact bytes, CRLF included, and the read-back
// compares against them unchanged.
constexpr const char* kOldContent = "an older file\r\n";

TEST(ReplaceFileOnWindows, ReadOnlyFileIsRefusedAndKept) {
  const test::TempDir dir;
  const fs::path target = dir.path() / "chart.csv";
  std::ofstream(target, std::ios::binary) << kOldContent;
  // SetFileAttributesW returns zero on failure; the assertion stops the test there, since a
  // writable file would not test the refusal.
  ASSERT_NE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY), 0);
  EXPECT_EQ(replace_file(target.string().c_str(), "new\n"), "Permission denied");
  EXPECT_EQ(test::read_file(target), kOldContent);
  EXPECT_NE(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_READONLY, 0U);
  // The refusal leaves nothing beside the target in the folder.
  EXPECT_EQ(test::entries_of(dir.path()), std::set<std::string>{"chart.csv"});
  SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);  // so that it can be removed
}

TEST(ReplaceFileOnWindows, OldFileAttributesAreKept) {
  const test::TempDir dir;
  const fs::path target = dir.path() / "chart.csv";
  std::ofstream(target, std::ios::binary) << kOldContent;
  ASSERT_NE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN), 0);
  // Without this check, a file system that drops the attribute would make the last expectation
  // fail for a reason unrelated to replace_file.
  ASSERT_NE(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0U)
      << "this file system keeps no hidden attribute";
  EXPECT_EQ(replace_file(target.string().c_str(), "new\n"), "");
  // The text's "\n" is written as the platform's "\r\n".
  EXPECT_EQ(test::read_file(target), "new\r\n");
  EXPECT_NE(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0U);
}

}  // namespace
}  // namespace vdw
