// Writing a report, formatted whole, to a stream.
#pragma once

#include <cstdio>
#include <string_view>

namespace vdw {

// Writes all of `text` to `out`; returns 0, or the errno of the write that
// failed (EIO where the C library left none).
int write_text(std::FILE* out, std::string_view text);

}  // namespace vdw
