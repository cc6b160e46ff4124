// The two number forms of the reports, as the C library's printf writes them,
// digit for digit, without going through printf.
#pragma once

#include <string>

namespace vdw {

// Appends `value` as printf's "%<width>.<precision>f" writes it: correctly
// rounded (ties to even), a minus sign on every negative value and on -0,
// right-aligned with spaces to at least `width` characters. `precision` is
// 0 to 17.
void append_fixed(std::string& out, double value, int width, int precision);

// Appends `value` as printf's "%G" writes it: six significant digits,
// trailing zeros dropped, in exponent form ("-4.44089E-16") when the
// exponent is below -4 or above 5.
void append_general(std::string& out, double value);

// Appends a positive magnitude for a text table: as append_fixed with four
// decimals from 0.01 up to 1e6, where that shows three digits or more, and
// beyond in exponent form with four ("7.173E-146"), right-aligned to `width`.
void append_magnitude(std::string& out, double value, int width);

// As append_fixed, but a value that rounds to zero shows no sign: "0.0000",
// not "-0.0000", for what is zero up to rounding.
void append_unsigned_zero(std::string& out, double value, int width, int precision);

// Appends `value` in the shortest form that reads back as the same double
// ("0.57", "1e-05", "45.98382166512405"), for files that other programs read.
void append_shortest(std::string& out, double value);

}  // namespace vdw
