#include "vdw/model/reference_state.hpp"

#include <cmath>

#include "model/datum.hpp"
#include "model/nudged.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/units.hpp"

namespace vdw {

namespace {

// Where a reference's point is: "0 degC", as describe says it.
const char* point_text(Reference reference) {
  switch (reference) {
    case Reference::nbp:
      return "101325 Pa";
    case Reference::iir:
      return "0 degC";
    case Reference::ashrae:
      return "-40 degC";
    case Reference::datum:
      break;
  }
  return "T = Tc/2";
}

}  // namespace

ReferencedFluid referenced_fluid(const Scales& scales, double cv, Reference reference) {
  const Fluid plain{cv};
  if (!fluid_is_valid(plain)) return {Fluid{}, NoReference::fluid_not_valid};
  if (reference == Reference::datum) return {plain, NoReference::ok};
  if (!scales_are_valid(scales)) return {Fluid{}, NoReference::scales_not_valid};

  // The point as a pair, and the reduced h and s it is to have.
  Property first = Property::T;
  double at = 0;
  double h_target = 0;
  double s_target = 0;
  if (reference == Reference::nbp) {
    first = Property::P;
    at = NBP_PRESSURE / scales.Pc;
    if (!(at < 1)) return {Fluid{}, NoReference::critical_pressure_not_above};
  } else {
    at = (reference == Reference::iir ? IIR_TEMPERATURE : ASHRAE_TEMPERATURE) / scales.Tc;
    if (!(at < 1)) return {Fluid{}, NoReference::critical_temperature_not_above};
    if (reference == Reference::iir) {
      h_target = from_units(scales, UnitSystem::mass, Quantity::energy, IIR_ENTHALPY);
      s_target = from_units(scales, UnitSystem::mass, Quantity::entropy, IIR_ENTROPY);
    }
  }
  const auto saturated_liquid = [&](const Fluid& fluid) {
    return state_from(fluid, first, at, Property::x, 0);
  };
  // Refused only below the model's lowest temperature or pressure.
  const StateResult measured = saturated_liquid(plain);
  if (measured.problem.reason != NoState::ok) return {Fluid{}, NoReference::below_lowest};

  // h and s of a State take h0 and s0 in their last sums only, so each is
  // found on its own; the state's T, P and V do not move with them.
  Fluid fluid = plain;
  const double h0 = h_target - measured.state.h;
  fluid.h0 =
      nudged(h0, std::fabs(h_target) + std::fabs(measured.state.h) + std::fabs(datum_enthalpy(cv)),
             [&](double offset) {
               return saturated_liquid(Fluid{cv, offset, 0}).state.h - h_target;
             });
  const double s0 = s_target - measured.state.s;
  fluid.s0 =
      nudged(s0, std::fabs(s_target) + std::fabs(measured.state.s) + std::fabs(datum_entropy(cv)),
             [&](double offset) {
               return saturated_liquid(Fluid{cv, 0, offset}).state.s - s_target;
             });
  return {fluid, NoReference::ok};
}

std::string describe(NoReference reason, Reference reference) {
  const std::string point = point_text(reference);
  switch (reason) {
    case NoReference::ok:
      return "";
    case NoReference::fluid_not_valid:
      return "cv must be positive and finite";
    case NoReference::scales_not_valid:
      return "Tc, Pc and M must be positive and finite";
    case NoReference::critical_temperature_not_above:
      return "the model has no liquid at " + point +
             ": its critical temperature lies at or below it";
    case NoReference::critical_pressure_not_above:
      return "the model has no liquid at " + point + ": its critical pressure lies at or below it";
    case NoReference::below_lowest:
      return "the saturated liquid at " + point + " lies below the model's lowest states";
  }
  return "";
}

}  // namespace vdw
