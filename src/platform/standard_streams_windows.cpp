#include "platform/standard_streams.hpp"

#include <io.h>

#include <climits>

namespace vdw {

// Nothing to hold: the C runtime keeps descriptors 0 to 2 for the standard
// streams even when the process starts without them (a write there then
// fails and is reported), and files are written through Windows handles.
bool hold_closed_standard_streams() { return false; }

// The runtime's descriptor keeps the stream's mode: standard input in text
// mode reads "\r\n" as "\n", as the C library's own reading would.
long read_available(std::FILE* in, char* buffer, std::size_t size) {
  const unsigned most = size < INT_MAX ? static_cast<unsigned>(size) : INT_MAX;
  return _read(_fileno(in), buffer, most);
}

}  // namespace vdw
