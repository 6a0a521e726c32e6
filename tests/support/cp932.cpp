/*
 * Turns CP932 bytes into UTF-8 through iconv, with a fresh decoder for each call that closes
 * itself on every way out; bytes that do not decode give nullopt, while a system without the
 * encoding throws.
 */
#include "tests/support/cp932.h"

#include <iconv.h>

#include <memory>
#include <stdexcept>
#include <type_traits>

namespace kivro::test {
namespace {
struct IconvCloser {
  void operator()(iconv_t handle) const { iconv_close(handle); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

IconvHandle OpenDecoder() {
  iconv_t handle = iconv_open("UTF-8", "CP932");
  if (handle == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no CP932");
  return IconvHandle(handle);
}
}  // namespace

std::optional<std::string> DecodeCp932(std::string_view bytes) {
  const IconvHandle decoder = OpenDecoder();
  std::string input(bytes);
  // Room for the worst growth: a half-width katakana is one byte in CP932 and three in UTF-8. The
  // extra four keep the buffer non-empty for empty input.
  std::string output(bytes.size() * 4 + 4, '\0');
  char* in = input.data();
  std::size_t inLeft = input.size();
  char* out = output.data();
  std::size_t outLeft = output.size();
  if (iconv(decoder.get(), &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  // A lone lead byte at the end stays in iconv's state; flushing reports it.
  if (iconv(decoder.get(), nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1) ||
      inLeft != 0) {
    return std::nullopt;
  }
  output.resize(output.size() - outLeft);
  return output;
}

}  // namespace kivro::test
