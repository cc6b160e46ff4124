// The page's way into the model. Whatever a user types goes through the
// command line itself (run), so that the page accepts what the program
// accepts and refuses it in the program's words; the state under the pointer,
// asked for at every move, is computed directly (state_at), and so is the
// line of a process between two pinned states (process_line).
#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.hpp"
#include "page_states.hpp"
#include "report/state_report.hpp"

namespace {

using emscripten::val;

// The whole of a file of the in-memory file system.
std::string read_all(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char buffer[1 << 14];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

// Runs `vdw-thermo ARGS...`: {status, out, err}, the two streams byte for byte
// as the program writes them. They go to files for the run, not to the
// console, which would take them line by line.
val run(const val& js_args) {
  std::vector<std::string> args = emscripten::vecFromJSArray<std::string>(js_args);
  args.insert(args.begin(), "vdw-thermo");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::fflush(stdout);
  std::fflush(stderr);
  const int console_out = dup(1);
  const int console_err = dup(2);
  const int out = open("/tmp/run-stdout", O_RDWR | O_CREAT | O_TRUNC, 0600);
  const int err = open("/tmp/run-stderr", O_RDWR | O_CREAT | O_TRUNC, 0600);
  dup2(out, 1);
  dup2(err, 2);
  const int status = vdw::cli::run(
      vdw::cli::parse_command_line(static_cast<int>(args.size()), argv.data()), false);
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(console_out, 1);
  dup2(console_err, 2);
  close(console_out);
  close(console_err);

  val result = val::object();
  result.set("status", status);
  result.set("out", read_all(out));
  result.set("err", read_all(err));
  close(out);
  close(err);
  return result;
}

// Every property of the state by its CSV name (T, P, V, u, h, ..., phi, x),
// its phase, and text as `state` prints it (with a two-phase state's
// saturated liquid and vapour); or {problem} where the point has no state.
val state_value(const vdw::Fluid& fluid, const vdw::StateResult& result) {
  val value = val::object();
  if (result.problem.reason != vdw::NoState::ok) {
    value.set("problem", vdw::describe(result.problem));
    return value;
  }
  const vdw::State& state = result.state;
  for (const vdw::StateField& field : vdw::STATE_FIELDS) value.set(field.name, state.*field.value);
  value.set("phase", std::string(vdw::phase_name(state.phase)));
  value.set("text", vdw::page::state_text(fluid, state));
  return value;
}

// The state at the point (x, y) of a diagram ("hs", "ts", ...), in the
// diagram's own quantities: horizontal, vertical.
val state_at(const std::string& diagram, double x, double y, double cv) {
  const vdw::Fluid fluid = vdw::Fluid{cv};
  return state_value(fluid, vdw::page::state_at(fluid, diagram, x, y));
}

// The state of (T, V), as a pinned state is kept.
val state_from_TV(double T, double V, double cv) {
  const vdw::Fluid fluid = vdw::Fluid{cv};
  return state_value(fluid, vdw::state_from(fluid, vdw::Property::T, T, vdw::Property::V, V));
}

// {T, P, V, h, s, x} as arrays along the ideal process from state A (TA, VA)
// to the end the process reaches towards B (TB, VB), with dh, ds, dU, heat q
// and work w done by the fluid; or {problem}.
val process_line(const std::string& kind, double TA, double VA, double TB, double VB, double cv) {
  const vdw::page::Process process = vdw::page::process_line(vdw::Fluid{cv}, kind, TA, VA, TB, VB);
  val value = val::object();
  if (!process.problem.empty()) {
    value.set("problem", process.problem);
    return value;
  }
  const auto column = [&](double vdw::State::*field) {
    val array = val::array();
    for (std::size_t i = 0; i < process.points.size(); ++i) {
      array.set(i, process.points[i].*field);
    }
    return array;
  };
  value.set("T", column(&vdw::State::T));
  value.set("P", column(&vdw::State::P));
  value.set("V", column(&vdw::State::V));
  value.set("h", column(&vdw::State::h));
  value.set("s", column(&vdw::State::s));
  value.set("x", column(&vdw::State::x));
  value.set("dh", process.dh);
  value.set("ds", process.ds);
  value.set("du", process.du);
  value.set("q", process.q);
  value.set("w", process.w);
  return value;
}

}  // namespace

EMSCRIPTEN_BINDINGS(vdw_page) {
  emscripten::function("run", &run);
  emscripten::function("stateAt", &state_at);
  emscripten::function("stateFromTV", &state_from_TV);
  emscripten::function("processLine", &process_line);
  emscripten::constant("fluidCv", vdw::page::kFluidHasCv);
}
