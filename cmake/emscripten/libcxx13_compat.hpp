// Debian's emscripten (3.1.6) ships libc++ 13, which has neither std::bit_cast
// nor the floating-point std::to_chars and std::from_chars that the reports
// and the command line use. The web build puts this header in front of every
// file; it gives them from the C library, whose printf and strtod (musl's) are
// exact, so the text is the one libstdc++ writes. With a libc++ that has them
// it gives nothing.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
_LIBCPP_BEGIN_NAMESPACE_STD

template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

inline to_chars_result __vdw_copy(char* first, char* last, const char* text, int length) {
  if (length < 0 || length > last - first) return {last, errc::value_too_large};
  for (int i = 0; i < length; ++i) first[i] = text[i];
  return {first + length, errc()};
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  const char* conversion = format == chars_format::fixed        ? "%.*f"
                           : format == chars_format::scientific ? "%.*e"
                                                                : "%.*g";
  char text[1100];  // 309 integer digits and a precision well beyond 17
  return __vdw_copy(first, last, text,
                    std::snprintf(text, sizeof text, conversion, precision, value));
}

// The shortest digits that read back as `value`, written in fixed or in
// scientific form, whichever is shorter (fixed on a tie), as the standard
// asks of to_chars without a format.
inline to_chars_result to_chars(char* first, char* last, double value) {
  char scientific[40];
  if (!std::isfinite(value)) {
    return __vdw_copy(first, last, scientific,
                      std::snprintf(scientific, sizeof scientific, "%g", value));
  }
  int digits = 1;
  for (; digits < 17; ++digits) {
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, value);
    if (std::strtod(scientific, nullptr) == value) break;
  }
  const int length = std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, value);
  // Its parts: sign, significant digits, exponent.
  const char* p = scientific;
  std::string fixed;
  if (*p == '-') fixed += *p++;
  std::string significand;
  for (; *p != 'e'; ++p) {
    if (*p != '.') significand += *p;
  }
  const int exponent = std::atoi(p + 1);
  if (exponent < 0) {
    fixed += "0.";
    fixed.append(static_cast<size_t>(-exponent - 1), '0');
    fixed += significand;
  } else if (exponent >= digits - 1) {
    // An integer: its exact digits, as libstdc++ writes them ("6139067524691020800",
    // not the shortest digits padded with zeros), which are as many.
    char integer[320];
    std::snprintf(integer, sizeof integer, "%.0f", value);
    fixed = integer;
  } else {
    fixed += significand.substr(0, static_cast<size_t>(exponent) + 1);
    fixed += '.';
    fixed += significand.substr(static_cast<size_t>(exponent) + 1);
  }
  if (static_cast<int>(fixed.size()) <= length) {
    return __vdw_copy(first, last, fixed.data(), static_cast<int>(fixed.size()));
  }
  return __vdw_copy(first, last, scientific, length);
}

// The general format: an optional '-', digits with an optional point and
// exponent, or inf, infinity or nan; no '+', no space, no hexadecimal.
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const char* p = first;
  if (p != last && *p == '-') ++p;
  const auto word = [&](const char* w) {
    const char* q = p;
    for (; *w != '\0'; ++w, ++q) {
      if (q == last || lower(*q) != *w) return static_cast<const char*>(nullptr);
    }
    return q;
  };
  const char* end = nullptr;
  if (const char* e = word("infinity")) {
    end = e;
  } else if (const char* e = word("inf")) {
    end = e;
  } else if (const char* e = word("nan")) {
    end = e;
  } else {
    const char* q = p;
    bool any = false;
    for (; q != last && digit(*q); ++q) any = true;
    if (q != last && *q == '.') {
      for (++q; q != last && digit(*q); ++q) any = true;
    }
    if (!any) return {first, errc::invalid_argument};
    if (q != last && lower(*q) == 'e') {
      const char* r = q + 1;
      if (r != last && (*r == '+' || *r == '-')) ++r;
      if (r != last && digit(*r)) {
        for (q = r; q != last && digit(*q); ++q) {
        }
      }
    }
    end = q;
  }
  const std::string text(first, end);
  errno = 0;
  const double read = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE) return {end, errc::result_out_of_range};
  value = read;
  return {end, errc()};
}

_LIBCPP_END_NAMESPACE_STD
#endif
