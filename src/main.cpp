#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "cli/command_line.hpp"
#include "platform/standard_streams.hpp"

namespace {

// Whatever was written stays; the run ends with its reason, never by abort().
int stopped(const char* reason) {
  std::fprintf(stderr, "vdw-thermo: cannot finish: %s\n", reason);
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Throwing an exception takes memory too, from a reserve that the C++
  // runtime sets aside before main, or silently does without where there
  // was no room: then a failed allocation could only abort. Where not even
  // that much is free now, the run stops here, as it would later.
  constexpr std::size_t kRoomToFail = std::size_t{128} << 10U;
  void* room = std::malloc(kRoomToFail);
  if (room == nullptr) return stopped(std::strerror(ENOMEM));
  std::free(room);
  const bool stdout_closed = vdw::hold_closed_standard_streams();
  try {
    return vdw::cli::run(vdw::cli::parse_command_line(argc, argv), stdout_closed);
  } catch (const std::bad_alloc&) {
    return stopped(std::strerror(ENOMEM));
  } catch (const std::exception& failure) {
    return stopped(failure.what());
  } catch (...) {
    return stopped("unknown error");
  }
}
