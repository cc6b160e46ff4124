#include "cli/from_model.hpp"

#include <charconv>
#include <string_view>

#include "vdw/model/saturation.hpp"

namespace vdw::cli {

std::string printed_bound(double bound) {
  char buffer[32];
  const char* end =
      std::to_chars(buffer, buffer + sizeof buffer, bound, std::chars_format::general, 3).ptr;
  std::string text(buffer, static_cast<std::size_t>(end - buffer));
  // "1e+06" as a user writes it: "1e6".
  if (const std::size_t e = text.find('e'); e != std::string::npos) {
    std::size_t digits = e + 1;
    if (text[digits] == '+') text.erase(digits, 1);
    if (text[digits] == '-') ++digits;
    while (digits + 1 < text.size() && text[digits] == '0') text.erase(digits, 1);
  }
  return text;
}

const std::string& lowest_pressure_text() {
  static const std::string text = printed_bound(SATURATION_P_LOWEST);
  return text;
}

double at_lowest_pressure(double P) {
  static const double printed = [] {
    const std::string& text = lowest_pressure_text();
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
  }();
  return P >= printed && P < SATURATION_P_LOWEST ? SATURATION_P_LOWEST : P;
}

char property_letter(Property property) {
  switch (property) {
    case Property::T:
      return 'T';
    case Property::P:
      return 'P';
    case Property::V:
      return 'V';
    case Property::u:
      return 'u';
    case Property::h:
      return 'h';
    case Property::s:
      return 's';
    case Property::g:
      return 'g';
    case Property::a:
      return 'a';
    case Property::x:
      return 'x';
  }
  return '?';
}

std::optional<Property> property_named(char letter) {
  for (const PairInfo& pair : PAIRS) {
    if (property_letter(pair.first) == letter) return pair.first;
    if (property_letter(pair.second) == letter) return pair.second;
  }
  return std::nullopt;
}

const std::string& pair_letters() {
  static const std::string letters = [] {
    std::string found;
    for (const PairInfo& pair : PAIRS) {
      for (const Property property : {pair.first, pair.second}) {
        if (found.find(property_letter(property)) == std::string::npos) {
          found += property_letter(property);
        }
      }
    }
    return found;
  }();
  return letters;
}

std::string letters_listed(const std::string& letters, const char* last) {
  std::string text;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (i > 0) text += i + 1 == letters.size() ? std::string(" ") + last + " " : ", ";
    text += letters[i];
  }
  return text;
}

const PairInfo* pair_of(Property a, Property b) {
  for (const PairInfo& pair : PAIRS) {
    if ((pair.first == a && pair.second == b) || (pair.first == b && pair.second == a)) {
      return &pair;
    }
  }
  return nullptr;
}

}  // namespace vdw::cli
