// The model keeps no state: two threads with two fluids get, bit for bit,
// what each gets alone. Run under ThreadSanitizer (the tsan preset) it also
// shows that nothing is shared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "vdw/model/fluid.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/saturation.hpp"
#include "vdw/model/state.hpp"

namespace vdw {
namespace {

// Every kind of call that gives h or s, for `fluid` measured from the
// saturated liquid at T = 0.5, over a spread of states.
std::vector<double> work(double cv) {
  const Fluid fluid = *with_reference(Fluid{cv}, 0.5, saturation_at_temperature(0.5).Vf);
  std::vector<double> values;
  for (int i = 0; i < 200; ++i) {
    const double T = 0.3 + 0.005 * i;
    const State state = state_from(fluid, Property::T, T, Property::P, 0.3).state;
    const State mixed = state_from(fluid, Property::P, 0.3, Property::x, 0.5).state;
    const State back = state_from(fluid, Property::h, state.h, Property::s, state.s).state;
    values.insert(values.end(), {state.h, state.s, mixed.h, back.T, enthalpy(fluid, T, 30.0),
                                 entropy(fluid, T, 30.0)});
  }
  return values;
}

TEST(Threads, TwoFluidsAtOnceGiveWhatEachGivesAlone) {
  // Set by a test preset whose emulator cannot run a second thread at all.
  if (const char* why = std::getenv("VDW_NO_THREADS")) GTEST_SKIP() << why;
  const std::vector<double> monatomic = work(1.5);
  const std::vector<double> diatomic = work(2.5);
  ASSERT_NE(monatomic, diatomic);
  std::vector<double> first;
  std::vector<double> second;
  std::thread a([&first] { first = work(1.5); });
  std::thread b([&second] { second = work(2.5); });
  a.join();
  b.join();
  EXPECT_EQ(first, monatomic);
  EXPECT_EQ(second, diatomic);
}

}  // namespace
}  // namespace vdw
