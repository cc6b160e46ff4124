// Prints the saturation state of the reduced van der Waals fluid at each
// temperature given on the command line, to the last digit:
//
//   saturation_states 0.05 0.5 0.75 0.99
//
// Every argument is checked before anything is printed; one that is not a
// number, or lies below the lowest temperature the library gives a state
// for, ends the run with status 2.
#include <vdw/model/saturation.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr const char* PROGRAM = "saturation_states";

// Reads `text` into T; returns false, with the reason in `why`, if it is no
// temperature that saturation_at_temperature gives a state for.
bool read_temperature(const char* text, double& T, const char*& why) {
  char* end = nullptr;
  T = std::strtod(text, &end);
  // An overflow gives infinity, caught here; an underflow a tiny number, caught below.
  if (end == text || *end != '\0') {
    why = "not a number";
  } else if (!std::isfinite(T)) {
    why = "not a finite number";
  } else if (T < vdw::SATURATION_T_LOWEST) {
    why = "below the lowest temperature of the saturation curve";
  } else {
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s T...  (reduced temperatures from %g up)\n", PROGRAM,
                 vdw::SATURATION_T_LOWEST);
    return 2;
  }
  std::vector<double> temperatures;
  for (int i = 1; i < argc; ++i) {
    double T = 0;
    const char* why = nullptr;
    if (!read_temperature(argv[i], T, why)) {
      std::fprintf(stderr, "%s: bad temperature '%s': %s (reduced temperatures from %g up)\n",
                   PROGRAM, argv[i], why, vdw::SATURATION_T_LOWEST);
      return 2;
    }
    temperatures.push_back(T);
  }

  // Seventeen digits tell every double apart. At and above T = 1 the curve
  // ends in the critical point, 1 1 1.
  std::printf("T P Vf Vg\n");
  for (const double T : temperatures) {
    const vdw::Saturation state = vdw::saturation_at_temperature(T);
    std::printf("%.17g %.17g %.17g %.17g\n", T, state.P, state.Vf, state.Vg);
  }
  // A failed earlier write leaves no reason behind, only the error flag.
  int error = std::fflush(stdout) != 0 ? errno : 0;
  if (error == 0 && std::ferror(stdout) != 0) error = EIO;
  if (error != 0) {
    std::fprintf(stderr, "%s: write error: %s\n", PROGRAM, std::strerror(error));
    return 1;
  }
  return 0;
}
