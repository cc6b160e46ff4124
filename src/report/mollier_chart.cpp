#include "report/mollier_chart.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "report/number_format.hpp"
#include "vdw/model/properties.hpp"

namespace vdw {

namespace {

constexpr int kSubcriticalIsotherms = 25;
constexpr int kPointsPerBranch = 20;
constexpr double kEndVolume = 100;

// The k-th (1..20) of the volumes that step geometrically from V0, which is
// not itself a point, to V1. Each follows from k alone, so a dropped point
// changes nothing after it.
double branch_volume(double V0, double V1, int k) {
  const double L = std::log(V1 / V0);
  return V0 * std::exp((k * L) / kPointsPerBranch);
}

// printf's "%G,%G\n".
void print_point(std::string& out, double s, double h) {
  append_general(out, s);
  out += ',';
  append_general(out, h);
  out += '\n';
}

void write_point(std::string& out, const bare::Offsets& offsets, double T, double V) {
  print_point(out, bare::entropy(offsets, T, V), bare::enthalpy(offsets, T, V));
}

// Points on or above the line h = 0.65 s + 1 lie in the compressed liquid far
// beyond the interesting part of the chart and are left out; a NaN fails the
// comparison too.
void write_clipped_point(std::string& out, const bare::Offsets& offsets, double T, double V) {
  const double s = bare::entropy(offsets, T, V);
  const double h = bare::enthalpy(offsets, T, V);
  if (h < 0.65 * s + 1) print_point(out, s, h);
}

void end_curve(std::string& out) { out += '\n'; }

}  // namespace

void append_mollier_chart(std::string& out, const bare::Offsets& offsets) {
  double T_sat[kSubcriticalIsotherms] = {};
  double Vf[kSubcriticalIsotherms] = {};
  double Vg[kSubcriticalIsotherms] = {};
  double T = 0;

  for (int i = 0; i < kSubcriticalIsotherms; ++i) {
    T = 0.5 + (0.5 * i) / kSubcriticalIsotherms;
    T_sat[i] = T;
    double P = 0;
    bare::saturation_state(T, P, Vf[i], Vg[i]);
    for (int k = 1; k <= kPointsPerBranch; ++k) {
      write_clipped_point(out, offsets, T, branch_volume(COVOLUME, Vf[i], k));
    }
    write_point(out, offsets, T, Vf[i]);
    write_point(out, offsets, T, Vg[i]);
    for (int k = 1; k <= kPointsPerBranch; ++k) {
      write_point(out, offsets, T, branch_volume(Vg[i], kEndVolume, k));
    }
    end_curve(out);
  }

  // The apex is drawn at the last subcritical temperature, not at T = 1.
  for (int i = 0; i < kSubcriticalIsotherms; ++i) write_point(out, offsets, T_sat[i], Vf[i]);
  write_point(out, offsets, T, 1);
  for (int i = kSubcriticalIsotherms - 1; i >= 0; --i) write_point(out, offsets, T_sat[i], Vg[i]);
  end_curve(out);

  // T is accumulated, not computed from a count: 31 isotherms, 1.00 to 1.60.
  T = 1.0;
  do {
    for (int k = 1; k <= kPointsPerBranch; ++k) {
      write_clipped_point(out, offsets, T, branch_volume(COVOLUME, kEndVolume, k));
    }
    end_curve(out);
    T = T + 0.02;
  } while (T < 1.61);
}

std::string mollier_chart_text(const bare::Offsets& offsets) {
  std::string chart;
  chart.reserve(32768);  // the chart is about 18 kB: the string never moves
  append_mollier_chart(chart, offsets);
  return chart;
}

}  // namespace vdw
