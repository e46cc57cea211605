#include "console/nearestdouble.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace console {

namespace {

// A whole number in 32-bit limbs, least significant first. The largest the
// comparisons build is below 2^4700 (768 digits times 5^308 times 2^1384,
// or 2^55 times 5^1093 times 2^2064).
constexpr std::size_t kLimbs = 160;
struct Big {
  std::uint32_t limb[kLimbs];
  std::size_t size = 0;
};

void multiplyAdd(Big& big, std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::size_t i = 0; i < big.size; ++i) {
    const std::uint64_t v = std::uint64_t{big.limb[i]} * factor + carry;
    big.limb[i] = static_cast<std::uint32_t>(v);
    carry = v >> 32;
  }
  if (carry != 0 && big.size < kLimbs) big.limb[big.size++] = static_cast<std::uint32_t>(carry);
}

void multiplyByPowerOfFive(Big& big, std::int64_t power) {
  constexpr std::uint32_t kFives[] = {1,       5,        25,        125,       625,
                                      3125,    15625,    78125,     390625,    1953125,
                                      9765625, 48828125, 244140625, 1220703125};
  for (; power >= 13; power -= 13)
    multiplyAdd(big, kFives[13], 0);
  if (power > 0) multiplyAdd(big, kFives[power], 0);
}

void shiftLeft(Big& big, std::int64_t bits) {
  if (big.size == 0 || bits == 0) return;
  const std::size_t limbs = static_cast<std::size_t>(bits / 32);
  const unsigned rest = static_cast<unsigned>(bits % 32);
  std::size_t size = big.size + limbs + (rest == 0 ? 0 : 1);
  if (size > kLimbs) size = kLimbs;
  // From the top down, so that each limb is read before it is written.
  for (std::size_t i = size; i-- > limbs;) {
    const std::size_t from = i - limbs;
    std::uint64_t v = from < big.size ? std::uint64_t{big.limb[from]} << rest : 0;
    if (rest != 0 && from >= 1 && from - 1 < big.size) v |= big.limb[from - 1] >> (32 - rest);
    big.limb[i] = static_cast<std::uint32_t>(v);
  }
  for (std::size_t i = 0; i < limbs && i < size; ++i)
    big.limb[i] = 0;
  big.size = size;
  while (big.size > 0 && big.limb[big.size - 1] == 0)
    --big.size;
}

int compare(const Big& a, const Big& b) {
  if (a.size != b.size) return a.size < b.size ? -1 : 1;
  for (std::size_t i = a.size; i-- > 0;) {
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
  }
  return 0;
}

Big fromDigits(std::string_view digits) {
  Big big;
  std::uint32_t group = 0;
  std::uint32_t scale = 1;
  for (const char c : digits) {
    group = group * 10 + static_cast<std::uint32_t>(c - '0');
    scale *= 10;
    if (scale == 1'000'000'000) {
      multiplyAdd(big, scale, group);
      group = 0;
      scale = 1;
    }
  }
  if (scale != 1) multiplyAdd(big, scale, group);
  return big;
}

// The sign of value * 10^exponent - k * 2^twos.
int compareWith(const Big& value, std::int64_t exponent, std::uint64_t k, std::int64_t twos) {
  // Only the limbs in use are copied: the comparisons run at every slow
  // conversion.
  Big left;
  left.size = value.size;
  std::memcpy(left.limb, value.limb, value.size * sizeof value.limb[0]);
  Big right;
  if (k != 0) right.limb[right.size++] = static_cast<std::uint32_t>(k);
  if (k >> 32 != 0) right.limb[right.size++] = static_cast<std::uint32_t>(k >> 32);
  std::int64_t leftTwos = 0;
  if (exponent >= 0) {
    multiplyByPowerOfFive(left, exponent);
    leftTwos = exponent;
  } else {
    multiplyByPowerOfFive(right, -exponent);
    twos -= exponent;
  }
  if (leftTwos > twos) {
    shiftLeft(left, leftTwos - twos);
  } else {
    shiftLeft(right, twos - leftTwos);
  }
  return compare(left, right);
}

constexpr std::uint64_t kInfinityBits = 0x7ff0000000000000;

// Whether the double of `bits` (an infinity included) is the nearest to the
// value or above it: the value lies at or below its upper midpoint, a tie
// going to it when its mantissa is even.
bool atOrAbove(const Big& value, std::int64_t exponent, std::uint64_t bits) {
  if (bits >= kInfinityBits) return true;
  const std::int64_t biased = static_cast<std::int64_t>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const std::int64_t e = (biased == 0 ? 1 : biased) - 1075;
  // The upper midpoint, (2m + 1) * 2^(e - 1); for the largest double the
  // threshold of infinity.
  const int side = compareWith(value, exponent, 2 * m + 1, e - 1);
  return side < 0 || (side == 0 && (m & 1) == 0);
}

}  // namespace

double nearestDouble(std::string_view digits, std::int64_t exponent, double guess) {
  const Big value = fromDigits(digits);
  // The answer is the least double at or above the value in that sense;
  // positive doubles are ordered as their bits.
  std::uint64_t low = 0;
  std::uint64_t high = kInfinityBits;
  const std::uint64_t start = std::bit_cast<std::uint64_t>(std::fabs(guess));
  if (start < kInfinityBits) {
    if (atOrAbove(value, exponent, start)) {
      high = start;
      if (start == 0 || !atOrAbove(value, exponent, start - 1))
        low = start;
      else
        high = start - 1;
    } else {
      low = start + 1;
    }
  }
  while (low < high) {
    const std::uint64_t middle = low + (high - low) / 2;
    if (atOrAbove(value, exponent, middle)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return std::bit_cast<double>(low);
}

}  // namespace console
