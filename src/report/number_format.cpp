#include "report/number_format.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace vdw {

namespace {

// Most numbers of the reports take the short way below: the double is an
// integer times a power of two, so its value times a power of ten is an exact
// integer of at most 128 bits, and shifting that right with ties to even
// gives the printed digits exactly, as the C library's exact conversion does.
// to_chars, also exact but several times slower, takes whatever does not fit.

constexpr int kMaxPrecision = 17;
// Room for the longest fixed form: a sign, 309 integer digits, the point and
// the decimals.
constexpr std::size_t kFixedBufferSize = 1 + 309 + 1 + kMaxPrecision;
// Room for the longest %G form: a sign, six digits, the point and "e-308".
constexpr std::size_t kGeneralBufferSize = 16;

// The largest power of five that the short way multiplies by: 5^13 < 2^32.
constexpr int kMaxPowerOfFive = 13;

// An unsigned 128-bit integer, as two halves.
struct Uint128 {
  std::uint64_t high;
  std::uint64_t low;
};

// A finite double: significand * 2^exponent, with significand < 2^53.
struct Binary {
  bool negative;
  std::uint64_t significand;
  int exponent;
};

Binary binary_of(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto biased_exponent = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased_exponent == 0) return {(bits >> 63) != 0, fraction, -1074};  // subnormal or zero
  return {(bits >> 63) != 0, fraction | (std::uint64_t{1} << 52), biased_exponent - 1075};
}

constexpr std::array<std::uint64_t, kMaxPowerOfFive + 1> kPowersOfFive = [] {
  std::array<std::uint64_t, kMaxPowerOfFive + 1> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 5;
  }
  return powers;
}();

// significand * 5^k exactly, for significand < 2^53 and 0 <= k <= kMaxPowerOfFive.
Uint128 times_power_of_five(std::uint64_t significand, int k) {
  const std::uint64_t factor = kPowersOfFive[static_cast<std::size_t>(k)];  // < 2^32
  const std::uint64_t low_part = (significand & 0xffffffff) * factor;       // < 2^64
  const std::uint64_t high_part = (significand >> 32) * factor;             // < 2^53
  const std::uint64_t low = low_part + (high_part << 32);
  return {(high_part >> 32) + (low < low_part ? 1 : 0), low};
}

// Bit i of n.
bool bit(Uint128 n, int i) { return ((i < 64 ? n.low >> i : n.high >> (i - 64)) & 1) != 0; }

// Whether any of the bits of n below bit i is set, for 0 <= i < 128.
bool any_bit_below(Uint128 n, int i) {
  if (i <= 64) return i > 0 && (n.low << (64 - i)) != 0;
  return n.low != 0 || (n.high << (128 - i)) != 0;
}

// The low 64 bits of n / 2^shift, rounded down, for 0 < shift < 128.
std::uint64_t shift_right(Uint128 n, int shift) {
  if (shift >= 64) return n.high >> (shift - 64);
  return (n.low >> shift) | (n.high << (64 - shift));
}

// n / 2^shift rounded to the nearest integer, ties to even, for 0 < shift
// and a quotient below 2^64; n is below 2^85.
std::uint64_t shift_right_rounded(Uint128 n, int shift) {
  if (shift > 86) return 0;  // n < 2^85 <= half of 2^shift
  const std::uint64_t quotient = shift_right(n, shift);
  const bool above_half = bit(n, shift - 1) && (any_bit_below(n, shift - 1) || (quotient & 1) != 0);
  return quotient + (above_half ? 1 : 0);
}

// The number of bits that n takes.
int bit_width(Uint128 n) {
  return static_cast<int>(n.high != 0 ? 64 + std::bit_width(n.high) : std::bit_width(n.low));
}

// Writes the decimal digits of n, at least `min_digits` of them with leading
// zeros, ending just before `end`; returns where they start.
char* write_digits_before(char* end, std::uint64_t n, int min_digits) {
  do {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
    --min_digits;
  } while (n != 0 || min_digits > 0);
  return end;
}

// Fixed form the short way; returns false, having written nothing, where it
// does not apply.
bool fixed_exactly(char*& end, Binary x, int precision) {
  if (precision > kMaxPowerOfFive) return false;
  std::uint64_t units = 0;  // |value| * 10^precision, rounded
  if (x.significand != 0) {
    // |value| * 10^precision = significand * 5^precision * 2^(exponent + precision)
    const int shift = -(x.exponent + precision);
    if (shift <= 0) return false;  // a large integer
    const Uint128 scaled = times_power_of_five(x.significand, precision);
    if (bit_width(scaled) - shift > 62) return false;  // too many digits for 64 bits
    units = shift_right_rounded(scaled, shift);
  }
  char digits[24];
  char* const digits_end = digits + sizeof digits;
  const char* first = write_digits_before(digits_end, units, precision + 1);
  const auto integer_digits = static_cast<int>(digits_end - first) - precision;
  if (x.negative) *end++ = '-';
  for (int i = 0; i < integer_digits; ++i) *end++ = *first++;
  if (precision > 0) *end++ = '.';
  while (first != digits_end) *end++ = *first++;
  return true;
}

// Six significant digits the short way: digits in [10^5, 10^6) and the
// decimal exponent of the leading one; false where it does not apply.
bool six_digits_exactly(Binary x, std::uint64_t& digits, int& exponent) {
  // |value| lies in [2^e, 2^(e+1)), so its decimal exponent is about
  // e * log10(2), here 78913 / 2^18: a first guess that the loop corrects.
  const int e = x.exponent + static_cast<int>(std::bit_width(x.significand)) - 1;
  exponent = (e * 78913) >> 18;
  for (;;) {
    // digits = |value| * 10^k, k = 5 - exponent
    const int k = 5 - exponent;
    if (k < 0 || k > kMaxPowerOfFive) return false;
    const int shift = -(x.exponent + k);
    if (shift <= 0) return false;
    const Uint128 scaled = times_power_of_five(x.significand, k);
    // An integer part of 21 bits or more is at least 2^20 > 10^6, and one of
    // more than 64 bits would not fit shift_right's result.
    const int width = bit_width(scaled) - shift;
    if (width >= 21) {
      ++exponent;
      continue;
    }
    const std::uint64_t integer_part = width <= 0 ? 0 : shift_right(scaled, shift);
    if (integer_part >= 1000000) {
      ++exponent;
    } else if (integer_part < 100000) {
      --exponent;
    } else {
      digits = shift_right_rounded(scaled, shift);
      if (digits == 1000000) {  // rounded up to the next power of ten
        digits = 100000;
        ++exponent;
      }
      return true;
    }
  }
}

// %G the short way; false, having written nothing, where it does not apply.
bool general_exactly(char*& end, Binary x) {
  if (x.significand == 0) {
    if (x.negative) *end++ = '-';
    *end++ = '0';
    return true;
  }
  std::uint64_t digits = 0;
  int exponent = 0;
  if (!six_digits_exactly(x, digits, exponent)) return false;

  char text[6];
  write_digits_before(text + 6, digits, 6);
  int significant = 6;  // trailing zeros are dropped
  while (text[significant - 1] == '0') --significant;

  if (x.negative) *end++ = '-';
  if (exponent < -4 || exponent >= 6) {
    *end++ = text[0];
    if (significant > 1) *end++ = '.';
    for (int i = 1; i < significant; ++i) *end++ = text[i];
    *end++ = 'E';
    *end++ = exponent < 0 ? '-' : '+';
    // Two digits, as the C library writes exponents below 100; the short
    // way's lie between -8 and 5.
    const int magnitude = exponent < 0 ? -exponent : exponent;
    *end++ = static_cast<char>('0' + magnitude / 10);
    *end++ = static_cast<char>('0' + magnitude % 10);
    return true;
  }
  if (exponent < 0) {
    *end++ = '0';
    *end++ = '.';
    for (int i = -1; i > exponent; --i) *end++ = '0';
    for (int i = 0; i < significant; ++i) *end++ = text[i];
    return true;
  }
  for (int i = 0; i <= exponent; ++i) *end++ = text[i];
  if (significant > exponent + 1) *end++ = '.';
  for (int i = exponent + 1; i < significant; ++i) *end++ = text[i];
  return true;
}

}  // namespace

void append_fixed(std::string& out, double value, int width, int precision) {
  char buffer[kFixedBufferSize];
  char* end = buffer;
  if (!std::isfinite(value) || !fixed_exactly(end, binary_of(value), precision)) {
    // Cannot fail: the buffer holds the longest result.
    end =
        std::to_chars(buffer, buffer + kFixedBufferSize, value, std::chars_format::fixed, precision)
            .ptr;
  }
  const auto length = static_cast<int>(end - buffer);
  if (length < width) out.append(static_cast<std::size_t>(width - length), ' ');
  out.append(buffer, static_cast<std::size_t>(length));
}

void append_general(std::string& out, double value) {
  char buffer[kGeneralBufferSize];
  char* end = buffer;
  if (!std::isfinite(value) || !general_exactly(end, binary_of(value))) {
    end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6).ptr;
    // to_chars writes %g; %G differs only in its letters: "E", "INF", "NAN".
    for (char* c = buffer; c != end; ++c) {
      if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
    }
  }
  out.append(buffer, static_cast<std::size_t>(end - buffer));
}

void append_magnitude(std::string& out, double value, int width) {
  const double size = std::fabs(value);
  if (value == 0 || (size >= 0.01 && size < 1e6) || !std::isfinite(value)) {
    append_fixed(out, value, width, 4);
    return;
  }
  char buffer[kGeneralBufferSize];
  char* end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 3).ptr;
  for (char* c = buffer; c != end; ++c) {
    if (*c == 'e') *c = 'E';
  }
  const auto length = static_cast<int>(end - buffer);
  if (length < width) out.append(static_cast<std::size_t>(width - length), ' ');
  out.append(buffer, static_cast<std::size_t>(length));
}

void append_unsigned_zero(std::string& out, double value, int width, int precision) {
  const std::size_t start = out.size();
  append_fixed(out, value, width, precision);
  const std::size_t sign = out.find('-', start);
  if (sign == std::string::npos) return;
  if (out.find_first_not_of("0.", sign + 1) != std::string::npos) return;
  // Only zeros after the sign: it goes, and a space keeps the width.
  out.erase(sign, 1);
  if (out.size() - start < static_cast<std::size_t>(width)) out.insert(start, 1, ' ');
}

void append_shortest(std::string& out, double value) {
  char buffer[32];  // the longest shortest form, "-2.2250738585072014e-308", has 24
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, static_cast<std::size_t>(end - buffer));
}

}  // namespace vdw
