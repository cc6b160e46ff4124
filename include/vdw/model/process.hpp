// Ideal processes between two states: the path's states, and what the fluid
// takes in and gives out along it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vdw/model/export.hpp"
#include "vdw/model/fluid.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/state.hpp"

namespace vdw {

// What a process holds fixed on its way from a state A towards a state B,
// and where it ends:
// - isentropic (s), isenthalpic (h), isothermal (T): at B's pressure;
// - isobaric (P), isochoric (V): at B's temperature.
enum class ProcessKind { isentropic, isenthalpic, isobaric, isothermal, isochoric };

// One kind, as a surface names it: "isentropic", what it holds, and what of
// B it ends at (Property::P or Property::T).
struct ProcessInfo {
  ProcessKind kind;
  const char* name;
  Property held;
  Property ends_at;
};

inline constexpr std::array<ProcessInfo, 5> PROCESSES = {{
    {ProcessKind::isentropic, "isentropic", Property::s, Property::P},
    {ProcessKind::isenthalpic, "isenthalpic", Property::h, Property::P},
    {ProcessKind::isobaric, "isobaric", Property::P, Property::T},
    {ProcessKind::isothermal, "isothermal", Property::T, Property::P},
    {ProcessKind::isochoric, "isochoric", Property::V, Property::T},
}};

constexpr const ProcessInfo& process_info(ProcessKind kind) {
  return PROCESSES[static_cast<int>(kind)];
}

// The kind that `name` names, or none.
constexpr std::optional<ProcessKind> process_named(std::string_view name) {
  for (const ProcessInfo& info : PROCESSES) {
    if (name == info.name) return info.kind;
  }
  return std::nullopt;
}

// Why a process has no path:
// - state_not_valid: A or B has a NaN where the process reads it (T, P, V,
//   h, s), or is metastable or unstable: a process runs through stable
//   states, from the stable state of A's values;
// - end_on_saturation_line: the end, (A's T, B's P) or (B's T, A's P), lies
//   on the saturation curve, where T and P do not fix the state;
// - leaves_states: a state on the way has none (`state` says why), as an
//   isentrope expanded below the lowest temperature.
enum class ProcessProblem { ok, state_not_valid, end_on_saturation_line, leaves_states };

struct ProcessRefusal {
  ProcessProblem reason = ProcessProblem::ok;
  ProcessKind kind = ProcessKind::isentropic;
  Refusal state;
};

// The refusal in a user's words: "the second state's pressure is the
// first's saturation pressure", "the process leaves the model's states:
// its temperature would lie below T = 0.01, where the model's states end".
// "" for ProcessProblem::ok.
VDW_MODEL_EXPORT std::string describe(const ProcessRefusal& refusal);

// A process's path and balance, in the reduced units of State: du, dh and
// ds from the first state to the last; q, the heat the fluid takes in, the
// integral of T ds; w, the work it does, the integral of ZC P dV; and
// q - w = du to rounding.
struct Process {
  std::vector<State> points;
  double du, dh, ds, q, w;
  ProcessRefusal problem;
};

// The process of `kind` from A towards B (see ProcessKind for its end),
// `count` states along it (at least 2; 401 unless asked), evenly spaced in
// the variable it runs along: ln P for the isentropic, isenthalpic and
// isothermal ones (the isothermal in ln V), h for the isobaric, T for the
// isochoric. Every state is the stable one states_from gives there, through
// the two-phase region with its x. q and w come in closed form where the
// process has one: isentropic q = 0; isothermal q = T ds; isobaric q = dh
// and w = ZC P dV; isochoric w = 0; the other from q - w = du. The
// isenthalpic q = -ZC times the integral of V dP (dh = T ds + ZC V dP = 0)
// is Simpson's rule over the path's states in ln P, exact where V P is
// constant (the ideal gas) and to about the square of the steps elsewhere.
// Thread-safe.
VDW_MODEL_EXPORT Process process(const Fluid& fluid, ProcessKind kind, const State& a,
                                 const State& b, int count = 401);

}  // namespace vdw
