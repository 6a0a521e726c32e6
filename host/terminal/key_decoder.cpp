#include "host/terminal/key_decoder.h"

#include <array>
#include <vector>

namespace kivro {
namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kBell = 0x07;
constexpr std::size_t kLongestSequence = 16;

enum Modifier { kPlain, kShift, kCtrl, kAlt };
using Codes = std::array<std::uint8_t, 4>;  // by Modifier

constexpr Codes kUp{72, 72, 141, 152}, kDown{80, 80, 145, 160}, kLeft{75, 75, 115, 155},
    kRight{77, 77, 116, 157}, kHome{71, 71, 119, 151}, kEnd{79, 79, 117, 159},
    kPageUp{73, 73, 132, 153}, kPageDown{81, 81, 118, 161}, kInsert{82, 82, 146, 162},
    kDelete{83, 83, 147, 163}, kF11{133, 135, 137, 139}, kF12{134, 136, 138, 140};

constexpr Codes FunctionKey(int n) {  // F1..F12
  if (n == 11) return kF11;
  if (n == 12) return kF12;
  const auto i = static_cast<std::uint8_t>(n - 1);
  return Codes{static_cast<std::uint8_t>(59 + i), static_cast<std::uint8_t>(84 + i),
               static_cast<std::uint8_t>(94 + i), static_cast<std::uint8_t>(104 + i)};
}

// xterm's modifier parameter is 1 + (shift 1 | alt 2 | ctrl 4 | meta 8).
Modifier FromParameter(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  if (bits & 4) return kCtrl;
  if (bits & (2 | 8)) return kAlt;
  if (bits & 1) return kShift;
  return kPlain;
}

// The key of a final byte without a number (CSI A, SS3 P, ...).
const Codes* KeyOfFinal(char final) {
  static constexpr Codes kF1 = FunctionKey(1), kF2 = FunctionKey(2), kF3 = FunctionKey(3),
                         kF4 = FunctionKey(4);
  switch (final) {
    case 'A': return &kUp;
    case 'B': return &kDown;
    case 'C': return &kRight;
    case 'D': return &kLeft;
    case 'H': return &kHome;
    case 'F': return &kEnd;
    case 'P': return &kF1;
    case 'Q': return &kF2;
    case 'R': return &kF3;
    case 'S': return &kF4;
    default: return nullptr;
  }
}

// The key of CSI n ~.
std::optional<Codes> KeyOfNumber(int n) {
  switch (n) {
    case 1:
    case 7: return kHome;
    case 2: return kInsert;
    case 3: return kDelete;
    case 4:
    case 8: return kEnd;
    case 5: return kPageUp;
    case 6: return kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return FunctionKey(n - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return FunctionKey(n - 11);
    case 23: return kF11;
    case 24: return kF12;
    default: return std::nullopt;
  }
}

std::vector<int> Parameters(std::string_view text) {
  std::vector<int> numbers{0};
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9' && numbers.back() < 10000) {
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  return numbers;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::uint64_t nowMs) {
  DecideByTime(nowMs);  // what the timeout decided before these bytes came
  for (char c : bytes) FeedByte(static_cast<std::uint8_t>(c), nowMs);
  if (!bytes.empty()) lastByteMs_ = nowMs;
}

std::optional<std::uint8_t> KeyDecoder::Next(std::uint64_t nowMs) {
  DecideByTime(nowMs);
  if (ready_.empty()) return std::nullopt;
  const std::uint8_t key = ready_.front();
  ready_.pop_front();
  return key;
}

bool KeyDecoder::KeyReady(std::uint64_t nowMs) {
  DecideByTime(nowMs);
  return !ready_.empty();
}

std::optional<std::uint64_t> KeyDecoder::MsUntilDecided(std::uint64_t nowMs) const {
  if (pending_.empty()) return std::nullopt;
  const std::uint64_t deadline = lastByteMs_ + kEscapeTimeoutMs;
  return deadline > nowMs ? deadline - nowMs : 0;
}

void KeyDecoder::DecideByTime(std::uint64_t nowMs) {
  if (pending_.empty() || nowMs < lastByteMs_ + kEscapeTimeoutMs) return;
  if (pending_.size() == 1) {  // the ESC key, which ends a string or paste it came in
    pending_.clear();
    skipping_ = Skipping::None;
    ready_.push_back(kEscape);
  } else if (skipping_ == Skipping::None && pending_.size() == 2) {
    FlushPendingAsCharacters();  // Alt+[, Alt+O
  } else {
    pending_.clear();
  }
}

void KeyDecoder::PushCharacter(std::uint8_t byte) { ready_.push_back(byte == 0x7F ? 0x08 : byte); }

void KeyDecoder::FeedByte(std::uint8_t byte, std::uint64_t nowMs) {
  if (skipping_ != Skipping::None) {
    FeedSkipped(byte, nowMs);
    return;
  }
  if (pending_.empty()) {
    if (byte == kEscape) {
      pending_.push_back(static_cast<char>(byte));
    } else {
      PushCharacter(byte);
    }
    return;
  }
  pending_.push_back(static_cast<char>(byte));
  switch (Classify(nowMs)) {
    case Verdict::Incomplete: break;
    case Verdict::Complete: pending_.clear(); break;
    case Verdict::NotASequence: {
      // ESC x is ESC, then x; ESC ESC starts a new sequence; a control byte
      // inside a sequence ends it and counts on its own.
      pending_.pop_back();
      FlushPendingAsCharacters();
      FeedByte(byte, nowMs);
      break;
    }
  }
}

// Nothing skipped is kept: a reply of any length costs no memory.
void KeyDecoder::FeedSkipped(std::uint8_t byte, std::uint64_t nowMs) {
  switch (skipping_) {
    case Skipping::None: break;
    case Skipping::LongSequence:
      if (byte >= 0x20 && byte <= 0x3F) return;  // parameters, intermediates
      skipping_ = Skipping::None;
      if (byte < 0x40 || byte > 0x7E) FeedByte(byte, nowMs);  // not its final byte: on its own
      return;
    case Skipping::String:
    case Skipping::OscString:
      if (!pending_.empty()) {  // after an ESC in the string: ST, or a new sequence
        skipping_ = Skipping::None;
        if (byte == '\\') {
          pending_.clear();
        } else {
          pending_.pop_back();
          FeedByte(kEscape, nowMs);
          FeedByte(byte, nowMs);
        }
        return;
      }
      if (nowMs >= skippingSinceMs_ + kStringLimitMs || ++skippedBytes_ > kLongestString) {
        skipping_ = Skipping::None;  // never terminated: what follows is keys again
        FeedByte(byte, nowMs);
        return;
      }
      if (byte == kEscape) pending_.push_back(static_cast<char>(byte));
      if (byte == kBell && skipping_ == Skipping::OscString) skipping_ = Skipping::None;
      return;
    case Skipping::Paste: {
      if (nowMs >= skippingSinceMs_ + kStringLimitMs) {  // a paste comes without pauses
        skipping_ = Skipping::None;
        pending_.clear();
        FeedByte(byte, nowMs);
        return;
      }
      skippingSinceMs_ = nowMs;
      constexpr std::string_view kPasteEnd = "\x1b[201~";
      if (pending_.empty() && byte != kEscape) return;
      pending_.push_back(static_cast<char>(byte));
      if (kPasteEnd.starts_with(pending_)) {
        if (pending_.size() == kPasteEnd.size()) {
          pending_.clear();
          skipping_ = Skipping::None;
        }
        return;
      }
      pending_.clear();
      if (byte == kEscape) pending_.push_back(static_cast<char>(byte));
      return;
    }
  }
}

KeyDecoder::Verdict KeyDecoder::StartSkipping(Skipping what, std::uint64_t nowMs) {
  skipping_ = what;
  skippingSinceMs_ = nowMs;
  skippedBytes_ = 0;
  return Verdict::Complete;
}

// Looks at pending_ (ESC and at least one more byte); for a complete
// sequence pushes its key codes.
KeyDecoder::Verdict KeyDecoder::Classify(std::uint64_t nowMs) {
  const std::string_view s = pending_;
  const char introducer = s[1];
  switch (introducer) {
    case ']': return StartSkipping(Skipping::OscString, nowMs);
    case 'P':
    case 'X':
    case '^':
    case '_': return StartSkipping(Skipping::String, nowMs);
    case '\\': return Verdict::Complete;  // a string terminator left over
    case '[':
    case 'O': break;
    default: return Verdict::NotASequence;
  }
  // Longer than any key's: skipped up to its final byte.
  auto incomplete = [&] {
    return s.size() >= kLongestSequence ? StartSkipping(Skipping::LongSequence, nowMs)
                                        : Verdict::Incomplete;
  };
  if (s.size() == 2) return Verdict::Incomplete;
  const auto last = static_cast<std::uint8_t>(s.back());
  auto push = [this](const Codes& codes, int modifierParameter) {
    ready_.push_back(0);
    ready_.push_back(codes[FromParameter(modifierParameter)]);
    return Verdict::Complete;
  };

  if (introducer == 'O') {  // SS3, with an optional modifier digit before the final byte
    if (last >= '0' && last <= '9') return incomplete();
    if (last < 0x20) return Verdict::NotASequence;
    const Codes* key = KeyOfFinal(static_cast<char>(last));
    if (key == nullptr) return Verdict::Complete;
    const auto parameters = Parameters(s.substr(2, s.size() - 3));
    return push(*key, parameters.back());
  }

  // CSI. The Linux console sends ESC [ [ A .. ESC [ [ E for F1..F5.
  if (s[2] == '[') {
    if (s.size() == 3) return Verdict::Incomplete;
    if (last < 0x20) return Verdict::NotASequence;
    if (last >= 'A' && last <= 'E') return push(FunctionKey(last - 'A' + 1), 1);
    return Verdict::Complete;
  }
  if (last >= 0x20 && last <= 0x3F) return incomplete();  // parameters, intermediates
  if (last < 0x20) return Verdict::NotASequence;
  if (last > 0x7E) return Verdict::Complete;  // broken: dropped
  const auto parameters = Parameters(s.substr(2, s.size() - 3));
  const int modifier = parameters.size() > 1 ? parameters[1] : 1;
  if (last == '~') {
    if (parameters[0] == 200) return StartSkipping(Skipping::Paste, nowMs);
    const auto key = KeyOfNumber(parameters[0]);
    return key ? push(*key, modifier) : Verdict::Complete;
  }
  if (last == 'Z') {
    ready_.push_back(0);
    ready_.push_back(15);
    return Verdict::Complete;
  }
  // CSI row;column R is a cursor position report, not F3, unless on row 1.
  if (last == 'R' && parameters[0] > 1) return Verdict::Complete;
  if (const Codes* key = KeyOfFinal(static_cast<char>(last))) return push(*key, modifier);
  return Verdict::Complete;
}

void KeyDecoder::FlushPendingAsCharacters() {
  const std::string bytes = std::move(pending_);
  pending_.clear();
  ready_.push_back(kEscape);
  for (char c : std::string_view(bytes).substr(1)) PushCharacter(static_cast<std::uint8_t>(c));
}

}  // namespace kivro
