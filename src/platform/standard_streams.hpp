// The standard streams as the program finds them when it starts, and input
// read as it arrives.
#pragma once

#include <cstddef>
#include <cstdio>

namespace vdw {

// Makes sure that no file the program opens can take the place of a standard
// stream that was closed when it started: a chart file that became standard
// output would receive the table. Returns whether standard output was closed.
bool hold_closed_standard_streams();

// Reads into `buffer` at most `size` bytes of what `in` holds now, waiting
// only while nothing has arrived: from a pipe, whatever its writer has
// written so far, so that a line can be answered before the next is written.
// Returns the number of bytes read, 0 at the end, or -1 with the reason in
// errno. Reads `in`'s descriptor itself: nothing may have read `in` through
// the C library's buffer before.
long read_available(std::FILE* in, char* buffer, std::size_t size);

}  // namespace vdw
