#pragma once
// Shift-JIS (code page 932) two-byte characters to UTF-8, through glibc iconv.

#include <cstdint>
#include <string>

namespace kivro {

class Cp932Decoder {
 public:
  // Throws std::runtime_error when the C library has no CP932 converter.
  Cp932Decoder();
  ~Cp932Decoder();
  Cp932Decoder(const Cp932Decoder&) = delete;
  Cp932Decoder& operator=(const Cp932Decoder&) = delete;

  // The UTF-8 form of the two-byte character lead+trail, or "" when CP932
  // has no character there (invalid or unassigned code).
  std::string DecodePair(std::uint8_t lead, std::uint8_t trail);

 private:
  void* converter_;  // iconv_t
};

}  // namespace kivro
