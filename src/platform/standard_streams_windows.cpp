#include "platform/standard_streams.hpp"

namespace vdw {

// Nothing to hold: the C runtime keeps descriptors 0 to 2 for the standard
// streams even when the process starts without them (a write there then
// fails and is reported), and files are written through Windows handles.
bool hold_closed_standard_streams() { return false; }

}  // namespace vdw
