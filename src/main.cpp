#include "cli/command_line.hpp"
#include "platform/standard_streams.hpp"

int main(int argc, char* argv[]) {
  const bool stdout_closed = vdw::hold_closed_standard_streams();
  return vdw::cli::run(vdw::cli::parse_command_line(argc, argv), stdout_closed);
}
