// Decimal texts of doubles. A double is m x 2^e exactly; its exact decimal digits come from a
// small big integer, and a text's nearest double from the same: no long double, no tables.
// Map: the big integer; a double's exact digits and their rounding; reading; writing.
#include "platform/decimal.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace gv {

namespace {

// Unsigned, little-endian 32-bit limbs, no leading zero limb. Only what the conversions need.
class BigNum {
 public:
  explicit BigNum(std::uint64_t v = 0) {
    for (; v != 0; v >>= 32) limbs_.push_back(static_cast<std::uint32_t>(v));
  }

  bool isZero() const { return limbs_.empty(); }

  void mulAdd(std::uint32_t m, std::uint32_t add = 0) {
    std::uint64_t carry = add;
    for (std::uint32_t& l : limbs_) {
      const std::uint64_t p = static_cast<std::uint64_t>(l) * m + carry;
      l = static_cast<std::uint32_t>(p);
      carry = p >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  void mulPow10(int n) {
    for (; n >= 9; n -= 9) mulAdd(1000000000);
    if (n > 0) mulAdd(kPow10Small[n]);
  }

  void mulPow5(int n) {
    for (; n >= 13; n -= 13) mulAdd(1220703125);  // 5^13, the largest power of 5 in 32 bits
    std::uint32_t p = 1;
    for (; n > 0; --n) p *= 5;
    mulAdd(p);
  }

  // Divides in place; the remainder.
  std::uint32_t divSmall(std::uint32_t d) {
    std::uint64_t rem = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      const std::uint64_t cur = (rem << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(cur / d);
      rem = cur % d;
    }
    trim();
    return static_cast<std::uint32_t>(rem);
  }

  void shiftLeft(int bits) {
    if (isZero() || bits == 0) return;
    const auto whole = static_cast<std::size_t>(bits / 32);
    const int part = bits % 32;
    if (part != 0) {
      std::uint32_t carry = 0;
      for (std::uint32_t& l : limbs_) {
        const std::uint32_t next = l >> (32 - part);
        l = (l << part) | carry;
        carry = next;
      }
      if (carry != 0) limbs_.push_back(carry);
    }
    limbs_.insert(limbs_.begin(), whole, 0);
  }

  void shiftRightOne() {
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << 31 : 0;
      limbs_[i] = (limbs_[i] >> 1) | high;
    }
    trim();
  }

  int bitLength() const {
    if (isZero()) return 0;
    return static_cast<int>(32 * (limbs_.size() - 1)) + std::bit_width(limbs_.back());
  }

  int compare(const BigNum& o) const {
    if (limbs_.size() != o.limbs_.size()) return limbs_.size() < o.limbs_.size() ? -1 : 1;
    for (std::size_t i = limbs_.size(); i-- > 0;)
      if (limbs_[i] != o.limbs_[i]) return limbs_[i] < o.limbs_[i] ? -1 : 1;
    return 0;
  }

  // *this -= o, where o <= *this.
  void subtract(const BigNum& o) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t d = static_cast<std::int64_t>(limbs_[i]) - borrow -
                       (i < o.limbs_.size() ? static_cast<std::int64_t>(o.limbs_[i]) : 0);
      borrow = d < 0 ? 1 : 0;
      if (d < 0) d += std::int64_t{1} << 32;
      limbs_[i] = static_cast<std::uint32_t>(d);
    }
    trim();
  }

  // Bits [from, from + 64) as a number, and whether any bit below `from` is set.
  std::uint64_t bitsFrom(int from, bool& lowerSet) const {
    std::uint64_t out = 0;
    for (int b = 63; b >= 0; --b) out = (out << 1) | (bit(from + b) ? 1 : 0);
    lowerSet = false;
    for (int b = 0; b < from && !lowerSet; ++b) lowerSet = bit(b);
    return out;
  }

  std::string decimal() const {
    if (isZero()) return "0";
    BigNum n = *this;
    std::vector<std::uint32_t> chunks;  // nine digits each, the lowest first
    while (!n.isZero()) chunks.push_back(n.divSmall(1000000000));
    std::string out = std::to_string(chunks.back());
    for (std::size_t i = chunks.size() - 1; i-- > 0;) {
      const std::string c = std::to_string(chunks[i]);
      out.append(9 - c.size(), '0').append(c);
    }
    return out;
  }

 private:
  static constexpr std::uint32_t kPow10Small[9] = {1,      10,      100,      1000,     10000,
                                                   100000, 1000000, 10000000, 100000000};

  bool bit(int b) const {
    const auto limb = static_cast<std::size_t>(b / 32);
    return limb < limbs_.size() && ((limbs_[limb] >> (b % 32)) & 1u) != 0;
  }

  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;
};

// ---- a double's digits ------------------------------------------------------------------------

// 0.digits x 10^point: digits without leading or trailing zeros, never empty.
struct Digits {
  std::string digits;
  int point = 0;
};

void dropTrailingZeros(Digits& x) {
  const std::size_t last = x.digits.find_last_not_of('0');
  x.digits.resize(last == std::string::npos ? 1 : last + 1);
}

// The exact digits of a finite v > 0.
Digits exactDigits(double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);  // the web build's library has no std::bit_cast
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int e = -1074;
  if (biased != 0) {
    m |= std::uint64_t{1} << 52;
    e = biased - 1075;
  }
  const int zeros = std::countr_zero(m);
  m >>= zeros;
  e += zeros;
  BigNum n(m);
  int scale = 0;  // v = n x 10^scale
  if (e >= 0) {
    n.shiftLeft(e);
  } else {
    n.mulPow5(-e);  // m / 2^k = m x 5^k / 10^k
    scale = e;
  }
  Digits x{n.decimal(), 0};
  x.point = static_cast<int>(x.digits.size()) + scale;
  dropTrailingZeros(x);
  return x;
}

// Whether rounding x to n significant digits goes up, half to even.
bool roundsUp(const Digits& x, std::size_t n) {
  if (x.digits.size() <= n) return false;
  const char next = x.digits[n];
  if (next != '5') return next > '5';
  if (x.digits.find_first_not_of('0', n + 1) != std::string::npos) return true;
  return n > 0 && ((x.digits[n - 1] - '0') & 1) != 0;
}

// x cut to n significant digits, up or down.
Digits cut(const Digits& x, std::size_t n, bool up) {
  Digits out = x;
  if (out.digits.size() <= n) return out;
  out.digits.resize(n);
  if (up) {
    std::size_t i = n;
    while (i > 0 && out.digits[i - 1] == '9') out.digits[--i] = '0';
    if (i == 0) {
      out.digits.insert(out.digits.begin(), '1');
      ++out.point;
    } else {
      ++out.digits[i - 1];
    }
  }
  dropTrailingZeros(out);
  return out;
}

Digits rounded(const Digits& x, std::size_t n) {
  return cut(x, n, roundsUp(x, n));
}

// ---- reading ----------------------------------------------------------------------------------

// More significant digits than this cannot change the nearest double, apart from whether any
// further digit is nonzero, which one more digit stands for.
constexpr std::size_t kMaxDigits = 800;

// (q + a part below one if `sticky`) x 2^exp2 to the nearest double, q > 0.
double assemble(std::uint64_t q, int exp2, bool sticky) {
  const int lead = std::countl_zero(q);
  q <<= lead;
  exp2 -= lead;
  const int top = exp2 + 63;  // the value lies in [2^top, 2^(top + 1))
  if (top > 1023) return HUGE_VAL;
  int shift = 11;                         // 64 bits to a 53-bit mantissa
  if (top < -1022) shift += -1022 - top;  // subnormal: fewer bits
  if (shift > 64) return 0.0;             // below half the smallest subnormal
  std::uint64_t mantissa = 0;
  bool up = false;
  if (shift == 64) {
    up = q > (std::uint64_t{1} << 63) || sticky;  // the tie goes to the even 0
  } else {
    mantissa = q >> shift;
    const std::uint64_t rest = q & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    up = rest > half || (rest == half && (sticky || (mantissa & 1) != 0));
  }
  if (up) ++mantissa;
  return std::ldexp(static_cast<double>(mantissa), exp2 + shift);
}

// digits x 10^exp10 (digits: no leading zero, at most kMaxDigits + 1 of them).
std::optional<double> nearest(std::string_view digits, long long exp10) {
  if (digits.empty()) return 0.0;
  const long long point = static_cast<long long>(digits.size()) + exp10;
  if (point > 310) return std::nullopt;  // at least 10^309
  if (point < -330) return 0.0;          // below 10^-330
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (digits.size() <= 15 && exp10 >= -22 && exp10 <= 22) {
    // Both operands exact, so the one rounding of the product or quotient is the nearest.
    std::uint64_t d = 0;
    for (const char c : digits) d = d * 10 + static_cast<std::uint64_t>(c - '0');
    const auto dd = static_cast<double>(d);
    return exp10 >= 0 ? dd * kPow10[exp10] : dd / kPow10[-exp10];
  }
  BigNum n;
  for (const char c : digits) n.mulAdd(10, static_cast<std::uint32_t>(c - '0'));
  std::uint64_t q = 0;
  int exp2 = 0;
  bool sticky = false;
  if (exp10 >= 0) {
    n.mulPow10(static_cast<int>(exp10));
    const int from = std::max(0, n.bitLength() - 64);
    q = n.bitsFrom(from, sticky);
    exp2 = from;
  } else {
    // n / 10^-exp10 to 64 bits: both scaled so that the quotient has 63 or 64 bits.
    BigNum s(1);
    s.mulPow10(static_cast<int>(-exp10));
    const int k = 63 + s.bitLength() - n.bitLength();
    if (k > 0) {
      n.shiftLeft(k);
    } else {
      s.shiftLeft(-k);
    }
    s.shiftLeft(63);
    for (int b = 63; b >= 0; --b) {
      if (n.compare(s) >= 0) {
        n.subtract(s);
        q |= std::uint64_t{1} << b;
      }
      s.shiftRightOne();
    }
    sticky = !n.isZero();
    exp2 = -k;
  }
  const double v = assemble(q, exp2, sticky);
  if (std::isinf(v)) return std::nullopt;
  return v;
}

bool readsBack(const Digits& x, double v) {
  const auto got = nearest(x.digits, x.point - static_cast<long long>(x.digits.size()));
  return got && *got == v;
}

// The fewest digits that read back as v, the nearest such when two do.
Digits shortest(double v) {
  const Digits exact = exactDigits(v);
  for (std::size_t n = 1; n < exact.digits.size(); ++n) {
    const bool up = roundsUp(exact, n);
    Digits near = cut(exact, n, up);
    if (readsBack(near, v)) return near;
    Digits other = cut(exact, n, !up);
    if (readsBack(other, v)) return other;
  }
  return exact;
}

std::string exponentText(int e, std::size_t minDigits) {
  std::string digits = std::to_string(e < 0 ? -e : e);
  if (digits.size() < minDigits) digits.insert(0, minDigits - digits.size(), '0');
  return (e < 0 ? "-" : "+") + digits;
}

// The digits of x with the point placed among them.
std::string fixed(const Digits& x) {
  const auto k = static_cast<int>(x.digits.size());
  const int n = x.point;
  if (n <= 0) return "0." + std::string(static_cast<std::size_t>(-n), '0') + x.digits;
  if (n >= k) return x.digits + std::string(static_cast<std::size_t>(n - k), '0');
  return x.digits.substr(0, static_cast<std::size_t>(n)) + "." +
         x.digits.substr(static_cast<std::size_t>(n));
}

std::string scientific(const Digits& x, std::size_t minExponentDigits) {
  std::string out(1, x.digits[0]);
  if (x.digits.size() > 1) out += "." + x.digits.substr(1);
  return out + "e" + exponentText(x.point - 1, minExponentDigits);
}

}  // namespace

std::optional<double> readDecimal(std::string_view text) {
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  std::string digits;
  long long exp10 = 0;
  bool point = false, dropped = false;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    const char c = text[i];
    if (c == '.') {
      point = true;
      continue;
    }
    if (digits.empty() && c == '0') {
      if (point) --exp10;  // a leading zero after the point
      continue;
    }
    if (digits.size() < kMaxDigits) {
      digits += c;
      if (point) --exp10;
    } else {
      dropped = dropped || c != '0';
      if (!point) ++exp10;
    }
  }
  if (dropped) {
    digits += '1';  // stands for the nonzero digits beyond
    --exp10;
  }
  if (i < text.size()) {
    ++i;
    const bool minus = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    long long e = 0;
    for (; i < text.size(); ++i) e = std::min<long long>(e * 10 + (text[i] - '0'), 1000000000);
    exp10 += minus ? -e : e;
  }
  const auto v = nearest(digits, exp10);
  if (!v) return std::nullopt;
  return negative ? -*v : *v;
}

std::string jsonNumberText(double v) {
  if (!std::isfinite(v)) return "null";
  const std::string sign = std::signbit(v) ? "-" : "";
  if (v == 0) return sign + "0.0";
  const Digits x = shortest(std::fabs(v));
  const auto k = static_cast<int>(x.digits.size());
  const int n = x.point;
  if (k <= n && n <= 15) return sign + fixed(x) + ".0";
  if (-4 < n && n <= 15) return sign + fixed(x);
  return sign + scientific(x, 2);
}

std::string generalText(double v, int precision) {
  const std::string sign = std::signbit(v) ? "-" : "";
  if (std::isnan(v)) return sign + "nan";
  if (std::isinf(v)) return sign + "inf";
  if (v == 0) return sign + "0";
  const auto p = static_cast<std::size_t>(std::max(precision, 1));
  const Digits x = rounded(exactDigits(std::fabs(v)), p);
  const int exponent = x.point - 1;
  if (exponent >= -4 && exponent < static_cast<int>(p)) return sign + fixed(x);
  return sign + scientific(x, 2);
}

}  // namespace gv
