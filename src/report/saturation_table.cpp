#include "report/saturation_table.hpp"

#include <string>

#include "report/number_format.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/saturation.hpp"

namespace vdw {

void print_saturation_table(std::FILE* out) {
  // Formatted whole and written with one call: the stream then does no work per number.
  std::string text =
      "van der Waals Equation of State\n"
      "saturation properties\n"
      "Trs   Prs    Vrf     Vrg     Zg    Hrf    Hrg    Srf   Srg\n";
  text.reserve(4096);  // the whole table, about 3.3 kB: the string never moves

  // T is accumulated, not recomputed from a row count: the last row then has
  // T = 1.0000000000000004, which the solver reports as the critical point.
  for (double T = 0.5; T < 1.001; T = T + 0.01) {
    double P = 0;
    double Vf = 0;
    double Vg = 0;
    saturation_state(T, P, Vf, Vg);
    const double Zg = ((ZC * P) * Vg) / T;
    double Hf = enthalpy(T, Vf);
    double Hg = enthalpy(T, Vg);
    double Sf = entropy(T, Vf);
    double Sg = entropy(T, Vg);
    // The offsets are still zero on the first row only; there they become the
    // negated liquid values, and the row is shifted by hand to match.
    if (h_ref == 0.0) {
      h_ref = -Hf;
      s_ref = -Sf;
      Hf = Hf + h_ref;
      Hg = h_ref + Hg;
      Sf = Sf + s_ref;
      Sg = Sg + s_ref;
    }
    // printf's "%4.2lf %6.4lf %6.4lf %7.4lf %6.4lf %6.4lf %6.4lf %6.4lf %6.4lf\n".
    append_fixed(text, T, 4, 2);
    const struct {
      double value;
      int width;
    } fields[] = {{P, 6}, {Vf, 6}, {Vg, 7}, {Zg, 6}, {Hf, 6}, {Hg, 6}, {Sf, 6}, {Sg, 6}};
    for (const auto& field : fields) {
      text += ' ';
      append_fixed(text, field.value, field.width, 4);
    }
    text += '\n';
  }
  std::fwrite(text.data(), 1, text.size(), out);
}

}  // namespace vdw
