// Two fluids in two threads at once, through the installed headers and
// library only: built with -fsanitize=thread, it must run without a report
// and print "same" for each fluid.
#include <cmath>
#include <cstdio>
#include <thread>
#include <vdw/model/fluid.hpp>
#include <vdw/model/pairs.hpp>
#include <vdw/model/properties.hpp>
#include <vdw/model/saturation.hpp>
#include <vdw/model/state.hpp>

namespace {

// A sum over states of the fluid measured from its saturated liquid at T = 0.5.
double work(double cv) {
  const double Vf = vdw::saturation_at_temperature(0.5).Vf;
  const vdw::Fluid fluid = *vdw::with_reference(vdw::Fluid{cv}, 0.5, Vf);
  double sum = 0;
  for (int i = 0; i < 2000; ++i) {
    const double T = 0.3 + 0.001 * (i % 1000);
    const vdw::State state =
        vdw::state_from(fluid, vdw::Property::T, T, vdw::Property::P, 0.05).state;
    sum += state.h + state.s + vdw::enthalpy(fluid, T, 30.0) + vdw::entropy(fluid, T, 30.0);
  }
  return sum;
}

}  // namespace

int main() {
  const double alone[2] = {work(1.5), work(2.5)};
  double together[2] = {0, 0};
  std::thread first([&together] { together[0] = work(1.5); });
  std::thread second([&together] { together[1] = work(2.5); });
  first.join();
  second.join();
  for (int k = 0; k < 2; ++k) {
    std::printf("cv %.1f: %s\n", k == 0 ? 1.5 : 2.5, together[k] == alone[k] ? "same" : "differs");
  }
  return together[0] == alone[0] && together[1] == alone[1] && alone[0] != alone[1] ? 0 : 1;
}
