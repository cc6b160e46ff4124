// What Windows cannot give of replace_file's contract:
// - Owner and permissions: the new file gets the security that creating a file
//   in its folder gives (the folder's inherited ACL), not the old file's. Of
//   the old file only its attributes (archive, hidden, system, not indexed)
//   carry over.
// - An unnamed temporary file: the new content has its name from the start,
//   and nothing runs when the process is ended from outside (TerminateProcess,
//   the console closed, Ctrl-C), so a run ended while it writes leaves
//   "<name>.XXXXXX" beside the target. Every failure the program sees removes it.
// - A dangling link: where it leads cannot be asked of Windows without opening
//   it, so the error of opening it is reported and the link is left as it is.
//   (Wine shows a dangling Unix link as no file at all; it is then replaced.)
// - Read-only: a file with the read-only attribute is refused, as Windows
//   itself refuses to overwrite one; no user is privileged to write it anyway.
#include "platform/file_replace.hpp"

#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace vdw {

namespace {

// The system's text for an error code, without the line end it comes with.
std::string system_message(DWORD error) {
  char text[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, text, sizeof text, nullptr);
  while (length > 0 &&
         (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == ' ')) {
    --length;
  }
  if (length == 0) return "Windows error " + std::to_string(error);
  return {text, length};
}

// The path as Windows' wide-character calls take it, in the code page that
// the narrow-character calls would read it in. Empty if it is not valid there.
std::wstring wide_path(const char* path) {
  const int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, wide.data(), length);
  wide.pop_back();  // the terminating zero, which std::wstring keeps itself
  return wide;
}

// Where a link leads, following every link on the way; empty if it cannot be
// opened, with the reason in GetLastError.
std::wstring final_path(const std::wstring& link) {
  // No access rights asked: only the name is wanted. FILE_FLAG_BACKUP_SEMANTICS
  // opens a folder too.
  const HANDLE file =
      CreateFileW(link.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::wstring target(MAX_PATH, L'\0');
  DWORD length = 0;
  for (;;) {
    length = GetFinalPathNameByHandleW(file, target.data(), static_cast<DWORD>(target.size()),
                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length < target.size()) break;
    target.resize(length);  // too small: length is the size needed
  }
  const DWORD error = GetLastError();
  CloseHandle(file);
  SetLastError(error);
  target.resize(length);
  return target;
}

// Six letters and digits that make a temporary name unlikely to be taken;
// creating the file with CREATE_NEW is what makes it unique.
std::wstring name_suffix(unsigned attempt) {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  std::uint64_t bits = (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32) ^
                       static_cast<std::uint64_t>(now.QuadPart) ^ attempt;
  // splitmix64's finaliser, to spread the counter's low bits over the name.
  bits = (bits ^ (bits >> 30)) * 0xbf58476d1ce4e5b9U;
  bits = (bits ^ (bits >> 27)) * 0x94d049bb133111ebU;
  bits ^= bits >> 31;
  constexpr std::wstring_view kLetters = L"abcdefghijklmnopqrstuvwxyz0123456789";
  std::wstring suffix = L".";
  for (int i = 0; i < 6; ++i, bits /= kLetters.size()) suffix += kLetters[bits % kLetters.size()];
  return suffix;
}

// Creates a new file beside `target` under a name of its own, with the given
// attributes. Returns its handle, or INVALID_HANDLE_VALUE with the reason in
// GetLastError.
HANDLE create_temporary_beside(const std::wstring& target, DWORD attributes,
                               std::wstring& temporary) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporary = target + name_suffix(attempt);
    const HANDLE file =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

// The content as a text-mode stream would write it: each "\n" as "\r\n".
std::string with_crlf_line_ends(std::string_view content) {
  std::string text;
  text.reserve(content.size() + content.size() / 16);
  for (const char c : content) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

// Writes all of `text`, however many calls the system needs for it; returns
// 0 or the error.
DWORD write_all(HANDLE file, std::string_view text) {
  while (!text.empty()) {
    constexpr std::size_t kMaxChunk = 1U << 30;
    const auto chunk = static_cast<DWORD>(text.size() < kMaxChunk ? text.size() : kMaxChunk);
    DWORD written = 0;
    if (WriteFile(file, text.data(), chunk, &written, nullptr) == 0) return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    text.remove_prefix(written);
  }
  return 0;
}

// The attributes of the old file that the new one takes over.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

}  // namespace

std::string replace_file(const char* path, std::string_view content) {
  std::wstring target = wide_path(path);
  if (target.empty()) return system_message(ERROR_NO_UNICODE_TRANSLATION);

  DWORD old_attributes = GetFileAttributesW(target.c_str());
  if (old_attributes != INVALID_FILE_ATTRIBUTES) {
    // Where a link (or a junction) leads: the new content goes there, and the
    // link stays. Asked of every file, since Wine shows a Unix symbolic link
    // as the file it leads to, not as a link.
    std::wstring resolved = final_path(target);
    if (!resolved.empty()) {
      target = std::move(resolved);
      old_attributes = GetFileAttributesW(target.c_str());
    } else if ((old_attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      return system_message(GetLastError());
    }
  }
  DWORD new_attributes = FILE_ATTRIBUTE_NORMAL;
  if (old_attributes != INVALID_FILE_ATTRIBUTES) {
    // Windows would refuse both only at the last step, with the vaguer
    // "Access is denied".
    if ((old_attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::strerror(EISDIR);
    if ((old_attributes & FILE_ATTRIBUTE_READONLY) != 0) return std::strerror(EACCES);
    if ((old_attributes & kKeptAttributes) != 0) new_attributes = old_attributes & kKeptAttributes;
  }

  // The file is written the way a stream opened with "wt" would be: the line
  // ends become "\r\n" here, and only here. Made before the temporary file,
  // so that running out of memory leaves nothing behind.
  const std::string text = with_crlf_line_ends(content);
  std::wstring temporary;
  const HANDLE file = create_temporary_beside(target, new_attributes, temporary);
  if (file == INVALID_HANDLE_VALUE) return system_message(GetLastError());

  DWORD error = write_all(file, text);
  // On stable storage before the move, or a crash could leave an empty file
  // where the old one was.
  if (error == 0 && FlushFileBuffers(file) == 0) error = GetLastError();
  if (CloseHandle(file) == 0 && error == 0) error = GetLastError();
  if (error == 0 && MoveFileExW(temporary.c_str(), target.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    error = GetLastError();
  }

  if (error == 0) return "";
  // Removed before the message is made, which takes memory.
  const DWORD left = DeleteFileW(temporary.c_str()) == 0 ? GetLastError() : 0;
  std::string reason = system_message(error);
  if (left != 0) {
    reason +=
        " (and the temporary file beside it could not be removed: " + system_message(left) + ")";
  }
  return reason;
}

}  // namespace vdw
