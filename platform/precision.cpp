// The precision of double arithmetic (platform/platform.h): the x87
// precision control where doubles are computed in its registers.
#include "platform/platform.h"

#include <cstdint>

namespace platform {

void useDoublePrecision() noexcept {
#if defined(__i386__) && __FLT_EVAL_METHOD__ != 0
  // Bits 8 and 9 of the control word: 0b10 is 53 bits.
  std::uint16_t controlWord;
  __asm__ volatile("fnstcw %0" : "=m"(controlWord));
  controlWord = static_cast<std::uint16_t>((controlWord & ~0x0300u) | 0x0200u);
  __asm__ volatile("fldcw %0" : : "m"(controlWord));
#endif
}

}  // namespace platform
