#include "vdw/model/units.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace vdw {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

constexpr int QUANTITY_COUNT = static_cast<int>(QUANTITIES.size());

// Each system's unit of each quantity, in the order of UnitSystem and
// Quantity. The reduced ones are STATE_FIELDS' (a test holds them together);
// every other is one of UNITS, which says how it converts.
constexpr const char* SYSTEM_UNITS[][QUANTITY_COUNT] = {
    {"", "Tc", "Pc", "Vc", "R*Tc", "R", "sqrt(R*Tc/M)", "1/Pc", "1/Tc", "Tc/Pc", "1/Vc"},
    {"", "K", "Pa", "m^3/mol", "J/mol", "J/(mol*K)", "m/s", "1/Pa", "1/K", "K/Pa", "kg/m^3"},
    {"", "K", "Pa", "m^3/kg", "J/kg", "J/(kg*K)", "m/s", "1/Pa", "1/K", "K/Pa", "kg/m^3"},
    {"", "degC", "bar", "m^3/kg", "kJ/kg", "kJ/(kg*K)", "m/s", "1/bar", "1/K", "K/bar", "kg/m^3"},
};

// Where UNITS holds the unit of that text, or -1. An index rather than a
// pointer, so that the check below stays a constant expression under
// UndefinedBehaviorSanitizer, which instruments comparisons with nullptr.
constexpr int unit_index(std::string_view text) {
  for (std::size_t i = 0; i < UNITS.size(); ++i) {
    if (text == UNITS[i].text) return static_cast<int>(i);
  }
  return -1;
}

constexpr int system_unit_index(UnitSystem system, Quantity quantity) {
  return unit_index(SYSTEM_UNITS[static_cast<int>(system)][static_cast<int>(quantity)]);
}

constexpr bool system_units_are_known() {
  for (const UnitSystem system : {UnitSystem::si, UnitSystem::mass, UnitSystem::engineering}) {
    for (const Quantity quantity : QUANTITIES) {
      if (quantity == Quantity::ratio) continue;
      const int index = system_unit_index(system, quantity);
      if (index < 0 || UNITS[static_cast<std::size_t>(index)].quantity != quantity) return false;
    }
  }
  return true;
}
static_assert(system_units_are_known(),
              "every unit a system writes is one of UNITS, of its quantity");

// The unit of UNITS that a system other than reduced writes a quantity in.
const Unit& system_unit(UnitSystem system, Quantity quantity) {
  return UNITS[static_cast<std::size_t>(system_unit_index(system, quantity))];
}

// A value in a unit, in the SI unit of its quantity (per kilogram where the
// unit is), and back: the exact factors one at a time.
double to_si(const Unit& unit, double value) {
  return (value * unit.multiply) / unit.divide + unit.offset;
}
double from_si(const Unit& unit, double value) {
  return ((value - unit.offset) * unit.divide) / unit.multiply;
}

// An SI value, per kilogram or per mole, as a reduced one.
double reduced_from_si(const Scales& scales, Quantity quantity, double value, bool per_kg) {
  const double molar = per_kg ? value * scales.M : value;
  return molar / unit_of(scales, quantity);
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The characters people write for a unit's signs, as UNITS writes them.
constexpr std::pair<std::string_view, std::string_view> SIGNS[] = {
    {"\u00b0", "deg"},  // degree sign: °C
    {"\u00b3", "^3"},   // superscript three: m³
    {"\u00b7", "*"},    // middle dot: kg·K
    {"\u22c5", "*"},    // dot operator
    {".", "*"},
};

// What the character at `i` of `typed` is written as after `out`: a space is a
// product between two factors and nothing elsewhere; a power may go without
// its caret (m3); a litre may be a small l.
std::string spelled(std::string_view typed, std::size_t i, const std::string& out) {
  const char c = typed[i];
  const char before = out.empty() ? ' ' : out.back();
  const char after = i + 1 < typed.size() ? typed[i + 1] : ' ';
  if (c == ' ') {
    const bool factors = (is_letter(before) || is_digit(before) || before == ')') &&
                         (is_letter(after) || is_digit(after) || after == '(');
    return factors ? "*" : "";
  }
  if (is_digit(c) && is_letter(before)) return {'^', c};
  if (c == 'l' && !is_letter(before) && !is_letter(after)) return "L";
  return {c};
}

// kJ/kg/K as kJ/(kg*K).
std::string grouped(const std::string& unit) {
  const std::size_t first = unit.find('/');
  if (first == std::string::npos || unit.find('(') != std::string::npos) return unit;
  const std::size_t second = unit.find('/', first + 1);
  if (second == std::string::npos || unit.find('/', second + 1) != std::string::npos) return unit;
  return unit.substr(0, first + 1) + '(' + unit.substr(first + 1, second - first - 1) + '*' +
         unit.substr(second + 1) + ')';
}

// The typed unit as UNITS spells it: the other ways people write the same
// unit made into one.
std::string canonical_unit(std::string_view typed) {
  std::string out;
  std::size_t i = 0;
  while (i < typed.size()) {
    const auto* sign = std::find_if(std::begin(SIGNS), std::end(SIGNS), [&](const auto& s) {
      return typed.substr(i).starts_with(s.first);
    });
    if (sign != std::end(SIGNS)) {
      out += sign->second;
      i += sign->first.size();
      continue;
    }
    out += spelled(typed, i, out);
    ++i;
  }
  return grouped(out);
}

// The longest number at the start of `text`, as from_chars reads one; where
// the standard library has no from_chars for doubles (Emscripten's), strtod
// in the C locale, limited to the same forms.
struct Number {
  double value;
  std::size_t length;
  bool in_range;
};
Number leading_number(std::string_view text) {
#if defined(__cpp_lib_to_chars)
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::invalid_argument) return {NaN, 0, false};
  return {value, static_cast<std::size_t>(end - text.data()),
          error != std::errc::result_out_of_range};
#else
  if (text.empty() || text[0] == ' ' || text[0] == '+') return {NaN, 0, false};
  // from_chars reads no hexadecimal: of "0x10" it takes the 0.
  const std::size_t sign = text[0] == '-' ? 1 : 0;
  if (text.substr(sign).starts_with("0x") || text.substr(sign).starts_with("0X")) {
    return {sign == 1 ? -0.0 : 0.0, sign + 1, true};
  }
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(copy.c_str(), &end);
  return {value, static_cast<std::size_t>(end - copy.c_str()), errno != ERANGE};
#endif
}

std::string units_of(Quantity quantity) {
  std::string list;
  for (const Unit& unit : UNITS) {
    if (unit.quantity != quantity) continue;
    if (!list.empty()) list += ", ";
    list += unit.text;
  }
  return list;
}

}  // namespace

const char* unit_text(UnitSystem system, Quantity quantity) {
  return SYSTEM_UNITS[static_cast<int>(system)][static_cast<int>(quantity)];
}

double to_units(const Scales& scales, UnitSystem system, Quantity quantity, double reduced) {
  if (system == UnitSystem::reduced || quantity == Quantity::ratio) return reduced;
  const Unit& unit = system_unit(system, quantity);
  const double molar = reduced * unit_of(scales, quantity);
  return from_si(unit, unit.per_kg ? molar / scales.M : molar);
}

double from_units(const Scales& scales, UnitSystem system, Quantity quantity, double value) {
  if (system == UnitSystem::reduced || quantity == Quantity::ratio) return value;
  const Unit& unit = system_unit(system, quantity);
  return reduced_from_si(scales, quantity, to_si(unit, value), unit.per_kg);
}

State to_units(const Scales& scales, UnitSystem system, const State& reduced) {
  State out = reduced;
  for (const StateField& field : STATE_FIELDS) {
    out.*field.value = to_units(scales, system, field.quantity, reduced.*field.value);
  }
  return out;
}

State from_units(const Scales& scales, UnitSystem system, const State& value) {
  State out = value;
  for (const StateField& field : STATE_FIELDS) {
    out.*field.value = from_units(scales, system, field.quantity, value.*field.value);
  }
  return out;
}

TypedValue read_typed_value(std::string_view text, Quantity quantity) {
  TypedValue typed;
  // A plus sign as the command line takes it, though from_chars does not.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') {
    text.remove_prefix(1);
  }
  const Number number = leading_number(text);
  if (number.length == 0) {
    typed.problem = UnitProblem::not_a_number;
    return typed;
  }
  if (!number.in_range || !std::isfinite(number.value)) {
    typed.problem = UnitProblem::not_finite;
    return typed;
  }
  std::string_view rest = text.substr(number.length);
  while (rest.starts_with(' ')) rest.remove_prefix(1);
  typed.unit = rest;
  if (rest.empty()) {
    typed.value = number.value + 0.0;
    return typed;
  }
  const int index = unit_index(canonical_unit(rest));
  if (index < 0) {
    typed.problem = UnitProblem::unknown_unit;
    return typed;
  }
  const Unit& unit = UNITS[static_cast<std::size_t>(index)];
  if (unit.quantity != quantity) {
    typed.problem = UnitProblem::wrong_quantity;
    typed.measures = unit.quantity;
    return typed;
  }
  typed.value = to_si(unit, number.value);
  typed.per_kg = unit.per_kg;
  return typed;
}

std::string describe(const TypedValue& typed, Quantity quantity) {
  std::string unit = "'";
  unit += typed.unit;
  unit += '\'';
  const std::string accepted =
      quantity == Quantity::ratio
          ? std::string("a pure number takes no unit")
          : std::string("units of ") + quantity_name(quantity) + ": " + units_of(quantity);
  switch (typed.problem) {
    case UnitProblem::ok:
      return "";
    case UnitProblem::not_a_number:
      return "it does not start with a number";
    case UnitProblem::not_finite:
      return "the number is not finite or out of the range of a double";
    case UnitProblem::unknown_unit:
      return unit + " is not a unit (" + accepted + ")";
    case UnitProblem::wrong_quantity:
      if (quantity == Quantity::ratio) {
        return unit + " is a unit of " + quantity_name(typed.measures) + ", and " + accepted;
      }
      return unit + " is a unit of " + quantity_name(typed.measures) + ", not of " +
             quantity_name(quantity) + " (" + accepted + ")";
  }
  return "";
}

double reduced_value(const Scales& scales, Quantity quantity, const TypedValue& typed) {
  return reduced_from_si(scales, quantity, typed.value, typed.per_kg);
}

}  // namespace vdw
