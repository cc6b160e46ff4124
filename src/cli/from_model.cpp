/*
 * Derives what the command line accepts from the model's pairs (PAIRS). pair_letters builds its
 * string once, on first call, and pair_property and the listed messages rest on it.
 */
#include "cli/from_model.hpp"

#include <charconv>
#include <string_view>

#include "vdw/model/saturation.hpp"

namespace vdw::cli {

std::optional<Property> pair_property(char letter) {
  const std::optional<Property> named = property_named(letter);
  // A letter that property_named knows but that no pair uses gives none.
  if (named && pair_letters().find(letter) != std::string::npos) return named;
  return std::nullopt;
}

const std::string& pair_letters() {
  static const std::string letters = [] {
    std::string found;
    for (const PairInfo& pair : PAIRS) {
      for (const Property property : {pair.first, pair.second}) {
        // Each letter goes in once, where it first appears, in the pair's first-then-second order.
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
    // For "TPx" with "and": "T", then ", P", then " and x".
    if (i > 0) text += i + 1 == letters.size() ? std::string(" ") + last + " " : ", ";
    text += letters[i];
  }
  return text;
}

// Returns the first matching entry of PAIRS, whichever order a and b come in.
const PairInfo* pair_of(Property a, Property b) {
  for (const PairInfo& pair : PAIRS) {
    if ((pair.first == a && pair.second == b) || (pair.first == b && pair.second == a)) {
      return &pair;
    }
  }
  return nullptr;
}

}  // namespace vdw::cli
