// What the command line takes from the model: its pairs of properties.
#pragma once

#include <optional>
#include <string>

#include "report/state_report.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/state.hpp"

namespace vdw::cli {

// The property of the pairs ('T', 'P', 'V', 'u', 'h', 's' or 'x') that a
// letter names, or none.
std::optional<Property> pair_property(char letter);

// The letters of every property that the model's pairs (PAIRS) are made
// of, in the order they first appear there: "TPVuhsx".
const std::string& pair_letters();

// `letters` as a list a user reads: "T, P, V, u, h, s and x" (`last` the
// word before the last).
std::string letters_listed(const std::string& letters, const char* last);

// The model's pair of a and b, in either order; null where it has none.
const PairInfo* pair_of(Property a, Property b);

}  // namespace vdw::cli
