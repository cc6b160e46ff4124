// The standard streams as the program finds them when it starts.
#pragma once

namespace vdw {

// Makes sure that no file the program opens can take the place of a standard
// stream that was closed when it started: a chart file that became standard
// output would receive the table. Returns whether standard output was closed.
bool hold_closed_standard_streams();

}  // namespace vdw
