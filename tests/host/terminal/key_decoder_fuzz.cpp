// libFuzzer target for the key decoder: any input bytes, cut into arrivals
// at any times, give keys that follow the decoder's contract.

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "host/terminal/key_decoder.h"

namespace {
// Every code that follows a 0.
const std::set<int> kCodes = {15,  59,  60,  61,  62,  63,  64,  65,  66,  67,  68,  71,  72,  73,
                              75,  77,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,
                              91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104,
                              105, 106, 107, 108, 109, 110, 111, 112, 113, 115, 116, 117, 118, 119,
                              132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 145, 146, 147, 151,
                              152, 153, 155, 157, 159, 160, 161, 162, 163};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kivro::KeyDecoder decoder;
  std::uint64_t now = 0;
  bool afterZero = false;
  auto take = [&] {
    while (auto key = decoder.Next(now)) {
      if (afterZero && kCodes.count(*key) == 0) std::abort();
      afterZero = !afterZero && *key == 0;
    }
  };
  // Each input byte below 8 is a pause of that many times 10 ms; the rest are typed.
  std::size_t start = 0;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i < size && data[i] >= 8) continue;
    decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + start), i - start), now);
    take();
    if (i < size) now += data[i] * 10u;
    start = i + 1;
  }
  now += kivro::KeyDecoder::kEscapeTimeoutMs;
  take();
  if (decoder.MsUntilDecided(now).has_value()) std::abort();  // nothing may stay undecided
  return 0;
}
