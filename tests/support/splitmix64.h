// splitmix64: a fixed generator of the tests' own, so that a generated
// corpus is the same with every standard library and on every machine.
#pragma once

#include <cstdint>

namespace testing_support {

struct SplitMix64 {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }
};

}  // namespace testing_support
