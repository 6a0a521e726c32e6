#include "host/terminal/cp932_decoder.h"

#include <iconv.h>

#include <array>
#include <stdexcept>

namespace kivro {
namespace {
iconv_t Handle(void* converter) { return static_cast<iconv_t>(converter); }
const iconv_t kFailed = reinterpret_cast<iconv_t>(-1);
}  // namespace

Cp932Decoder::Cp932Decoder() : converter_(iconv_open("UTF-8", "CP932")) {
  if (Handle(converter_) == kFailed) throw std::runtime_error("iconv has no CP932 converter");
}

Cp932Decoder::~Cp932Decoder() { iconv_close(Handle(converter_)); }

std::string Cp932Decoder::DecodePair(std::uint8_t lead, std::uint8_t trail) {
  std::array<char, 2> in{static_cast<char>(lead), static_cast<char>(trail)};
  std::array<char, 16> out{};
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  iconv(Handle(converter_), nullptr, nullptr, nullptr, nullptr);  // a failed call may leave a state behind
  const std::size_t result = iconv(Handle(converter_), &inPtr, &inLeft, &outPtr, &outLeft);
  // A pair that decodes only in part (a lead byte taken as one character) is no character either.
  if (result == static_cast<std::size_t>(-1) || inLeft != 0) return {};
  return std::string(out.data(), static_cast<std::size_t>(outPtr - out.data()));
}

}  // namespace kivro
