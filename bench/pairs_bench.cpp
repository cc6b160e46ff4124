// states_from for each of the 21 pairs in each region where it has states,
// beside (T, P) in the same run: docs/performance.md holds every pair within
// eight times the (T, P) call.
//
// Each benchmark cycles through the pair's values at the region's sample
// states and sums what every call gives (the count, the reason, T and V of
// each state); after the timed loop the sum must equal, bit for bit, that of
// direct calls, or the benchmark reports an error instead of a time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "vdw/model/curves.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/saturation.hpp"
#include "vdw/model/state.hpp"

namespace {

using vdw::Branch;
using vdw::Property;

// A diatomic gas: the saturation curve's (s, x) has three states for some x.
constexpr vdw::Fluid kFluid{2.5};

double value_of(const vdw::State& st, Property p) {
  switch (p) {
    case Property::T:
      return st.T;
    case Property::P:
      return st.P;
    case Property::V:
      return st.V;
    case Property::u:
      return st.u;
    case Property::h:
      return st.h;
    case Property::s:
      return st.s;
    case Property::x:
      return st.x;
    default:
      return NAN;
  }
}

struct Region {
  const char* name;
  Branch branch;  // the branch the sample states lie on
  std::vector<vdw::State> states;
};

vdw::State from_TP(double T, double P, Branch branch = Branch::stable) {
  return vdw::states_from(kFluid, Property::T, T, Property::P, P, branch).states[0];
}
vdw::State from_TV(double T, double V, Branch branch) {
  return vdw::states_from(kFluid, Property::T, T, Property::V, V, branch).states[0];
}
vdw::State from_Tx(double T, double x) {
  return vdw::states_from(kFluid, Property::T, T, Property::x, x).states[0];
}

// Within a few percent of the critical point, in one phase and two.
Region near_critical() {
  Region near{"near_critical", Branch::stable, {}};
  for (const double T : {0.97, 0.99, 0.999, 1.001, 1.03}) {
    for (const double P : {0.9, 1.0, 1.1}) {
      const vdw::State st = from_TP(T, P);
      if (!std::isnan(st.T)) near.states.push_back(st);
    }
    if (T < 1) {
      for (const double x : {0.3, 0.7}) near.states.push_back(from_Tx(T, x));
    }
  }
  return near;
}

// Down to T = 0.011, liquid, vapour and mixtures.
Region cold() {
  Region cold{"cold", Branch::stable, {}};
  for (const double T : {0.011, 0.03, 0.06, 0.1}) {
    const vdw::Saturation sat = vdw::saturation_at_temperature(T);
    cold.states.push_back(from_TP(T, 1e-3));
    cold.states.push_back(from_TP(T, sat.P * 0.5));
    cold.states.push_back(from_Tx(T, 0.3));
    cold.states.push_back(from_Tx(T, 1e-9));
  }
  return cold;
}

// Sixteen states or so in each region, spread over its temperatures and
// pressures.
std::vector<Region> regions() {
  const double temperatures[] = {0.3, 0.5, 0.7, 0.9};
  Region liquid{"liquid", Branch::stable, {}};
  Region vapour{"vapour", Branch::stable, {}};
  Region mixed{"two_phase", Branch::stable, {}};
  Region hot{"supercritical", Branch::stable, {}};
  Region dilute{"dilute_vapour", Branch::stable, {}};
  Region superheated{"metastable_liquid", Branch::liquid, {}};
  Region subcooled{"metastable_vapour", Branch::vapour, {}};
  for (const double T : temperatures) {
    const vdw::Saturation sat = vdw::saturation_at_temperature(T);
    const vdw::Spinodal spin = vdw::spinodal_at_temperature(T);
    for (const double f : {1.5, 10.0, 1e3, 1e5}) liquid.states.push_back(from_TP(T, sat.P * f));
    for (const double f : {0.9, 0.5, 0.1, 0.01}) vapour.states.push_back(from_TP(T, sat.P * f));
    for (const double x : {0.1, 0.4, 0.7, 0.95}) mixed.states.push_back(from_Tx(T, x));
    for (const double f : {0.1, 0.8}) {
      superheated.states.push_back(
          from_TV(T, sat.Vf + f * (spin.liquid.V - sat.Vf), Branch::liquid));
      subcooled.states.push_back(from_TV(T, sat.Vg + f * (spin.vapour.V - sat.Vg), Branch::vapour));
    }
    for (const double P : {1e-8, 1e-20, 1e-60}) dilute.states.push_back(from_TP(T * 0.1, P));
  }
  for (const double T : {1.0, 1.3, 3.0, 100.0}) {
    for (const double P : {0.01, 0.9, 2.0, 300.0}) hot.states.push_back(from_TP(T, P));
  }
  return {liquid, vapour, mixed, hot, near_critical(), cold(), dilute, superheated, subcooled};
}

// What a call gave, as one number for the checksum.
double sum_of(const vdw::States& found) {
  double sum = found.count + 100.0 * static_cast<double>(found.problem.reason);
  for (int i = 0; i < found.count; ++i) sum += found.states[i].T + found.states[i].V;
  return sum;
}

struct Query {
  double a, b;
};

void BM_Pair(benchmark::State& state, Property first, Property second, Branch branch,
             const std::vector<Query>& queries) {
  const auto call = [&](const Query& q) {
    return sum_of(vdw::states_from(kFluid, first, q.a, second, q.b, branch));
  };
  std::vector<double> direct;
  direct.reserve(queries.size());
  for (const Query& q : queries) direct.push_back(call(q));
  double sum = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    double result = call(queries[i]);
    benchmark::DoNotOptimize(result);
    sum += result;
    if (++i == queries.size()) i = 0;
  }
  double expected = 0;
  i = 0;
  for (benchmark::IterationCount n = 0; n < state.iterations(); ++n) {
    expected += direct[i];
    if (++i == queries.size()) i = 0;
  }
  if (!(sum == expected)) state.SkipWithError("the timed calls' results differ from direct calls'");
  state.counters["states"] = static_cast<double>(queries.size());
}

const char* letter(Property p) {
  static const char* const names[] = {"T", "P", "V", "u", "h", "s", "g", "a", "x"};
  return names[static_cast<int>(p)];
}

// Every pair in every region where the sample states have both of its
// values (x only in the two-phase region), and where it gives a state: (T, P)
// has none between the saturated volumes. A pair that takes no branch is not
// timed on the metastable states.
bool register_all() {
  for (const Region& region : regions()) {
    for (const vdw::PairInfo& pair : vdw::PAIRS) {
      if (region.branch != Branch::stable && !pair.branches) continue;
      std::vector<Query> queries;
      for (const vdw::State& st : region.states) {
        const double a = value_of(st, pair.first);
        const double b = value_of(st, pair.second);
        if (std::isnan(a) || std::isnan(b)) continue;
        if (pair.first == Property::T && pair.second == Property::P &&
            st.phase == vdw::Phase::two_phase) {
          continue;
        }
        queries.push_back({a, b});
      }
      if (queries.size() < 4) continue;
      const std::string name =
          std::string("BM_Pair/") + letter(pair.first) + letter(pair.second) + "/" + region.name;
      benchmark::RegisterBenchmark(name.c_str(), BM_Pair, pair.first, pair.second, region.branch,
                                   queries);
    }
  }
  return true;
}

[[maybe_unused]] const bool registered = register_all();

}  // namespace
