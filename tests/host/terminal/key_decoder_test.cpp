// Terminal input bytes to keystrokes, with the lone-ESC timeout.

#include "host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kivro {
namespace {

// One Feed call: all of `bytes` reach the decoder together at `atMs`. Decode replays arrivals as
// listed without sorting them, so times must not run backwards.
struct Arrival {
  std::string bytes;
  std::uint64_t atMs;
};

// A row of input and the keystrokes it must give. A key without a character of its own takes two
// entries, a 0 and then its code, so ESC [ A is expected as 0, 72.
struct KeyCase {
  const char* name;
  std::vector<Arrival> input;
  // Must not lie before the last arrival. Keys decided earlier are collected as later bytes
  // arrive.
  std::uint64_t askAtMs;  // when the keys are taken
  std::vector<int> keys;
};

// The limit is inclusive: an ESC fed at 100 is still open at 100 + kTimeout - 1 and becomes 27 at
// 100 + kTimeout.
constexpr std::uint64_t kTimeout = KeyDecoder::kEscapeTimeoutMs;
// Also inclusive: a byte that comes exactly this long after an unfinished string or paste is a key
// again.
constexpr std::uint64_t kStringLimit = KeyDecoder::kStringLimitMs;
// Thirty digits exceed what 64 bits can hold, so a parameter this long must not upset the parser.
// It has to stand above the tables, which copy it during their own initialisation.
const std::string kLongNumber(30, '7');

// Timing decides between rows that look alike. ESC [ cut short turns into the keys 27 and '[', but
// once parameters have followed, as in ESC [ 1 ; the unfinished sequence is dropped, and a late
// "2R" is typed text.
const KeyCase kCases[] = {
    {"Letter", {{"a", 0}}, 0, {'a'}},
    {"EnterIsCr", {{"\r", 0}}, 0, {13}},
    {"DelIsBackspace", {{"\x7f", 0}}, 0, {8}},
    {"CtrlLetterIsItself", {{"\x01", 0}}, 0, {1}},
    {"ShiftJisBytesPass", {{"\x82\xa0", 0}}, 0, {0x82, 0xA0}},
    {"LoneEscBeforeTimeoutUndecided", {{"\x1b", 100}}, 100 + kTimeout - 1, {}},
    {"LoneEscAtTimeout", {{"\x1b", 100}}, 100 + kTimeout, {27}},
    {"EscEsc", {{"\x1b\x1b", 0}}, kTimeout, {27, 27}},
    {"AltLetterIsEscThenLetter", {{"\x1bx", 0}}, 0, {27, 'x'}},
    {"CsiUp", {{"\x1b[A", 0}}, 0, {0, 72}},
    {"CsiDown", {{"\x1b[B", 0}}, 0, {0, 80}},
    {"CsiRight", {{"\x1b[C", 0}}, 0, {0, 77}},
    {"CsiLeft", {{"\x1b[D", 0}}, 0, {0, 75}},
    {"Ss3Up", {{"\x1bOA", 0}}, 0, {0, 72}},
    {"CsiHomeEnd", {{"\x1b[H\x1b[F", 0}}, 0, {0, 71, 0, 79}},
    {"Ss3HomeEnd", {{"\x1bOH\x1bOF", 0}}, 0, {0, 71, 0, 79}},
    {"TildeKeys",
     {{"\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~", 0}},
     0,
     {0, 71, 0, 82, 0, 83, 0, 79, 0, 73, 0, 81}},
    {"F1ToF4Ss3", {{"\x1bOP\x1bOQ\x1bOR\x1bOS", 0}}, 0, {0, 59, 0, 60, 0, 61, 0, 62}},
    {"F5ToF12",
     {{"\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~", 0}},
     0,
     {0, 63, 0, 64, 0, 68, 0, 133, 0, 134}},
    {"LinuxConsoleF1", {{"\x1b[[A\x1b[[E", 0}}, 0, {0, 59, 0, 63}},
    {"CtrlRight", {{"\x1b[1;5C", 0}}, 0, {0, 116}},
    {"AltUp", {{"\x1b[1;3A", 0}}, 0, {0, 152}},
    {"ShiftLeftIsLeft", {{"\x1b[1;2D", 0}}, 0, {0, 75}},
    {"CtrlAltWinsCtrl", {{"\x1b[1;7D", 0}}, 0, {0, 115}},
    {"ShiftF1", {{"\x1b[1;2P", 0}}, 0, {0, 84}},
    {"CtrlF10", {{"\x1b[21;5~", 0}}, 0, {0, 103}},
    {"AltPgDn", {{"\x1b[6;3~", 0}}, 0, {0, 161}},
    {"ModifiedSs3", {{"\x1bO5P", 0}}, 0, {0, 94}},
    {"ShiftTab", {{"\x1b[Z", 0}}, 0, {0, 15}},
    {"SequenceInPieces", {{"\x1b", 0}, {"[", 10}, {"A", 20}}, 20, {0, 72}},
    {"PiecesWithinTimeoutEachTime", {{"\x1b", 0}, {"[1;", 30}, {"5C", 60}}, 60, {0, 116}},
    {"UnknownSequenceDropped", {{"\x1b[99~b", 0}}, 0, {'b'}},
    {"LateCursorReportDropped", {{"\x1b[12;40Rd", 0}}, 0, {'d'}},
    {"ModifiedF3NotAReport", {{"\x1b[1;5R", 0}}, 0, {0, 96}},
    {"UnknownFinalDropped", {{"\x1b[E\x1bOZc", 0}}, 0, {'c'}},
    {"CutShortIntroducerIsAltKey", {{"\x1b[", 0}}, kTimeout, {27, '['}},
    {"CutShortReportDropped", {{"\x1b[1;", 0}, {"2R", kTimeout + 5}}, kTimeout + 5, {'2', 'R'}},
    {"LongSequenceEndsAtControl", {{"\x1b[" + kLongNumber + "\r", 0}}, 0, {13}},
    {"StrayStringTerminatorDropped", {{"\x1b\\b", 0}}, 0, {'b'}},
    {"StringEndedByNewSequence", {{"\x1b]11;x\x1b[A", 0}}, 0, {0, 72}},
    {"EscInOpenStringIsEsc", {{"\x1b]11;rgb:", 0}, {"\x1b", 10}}, 10 + kTimeout, {27}},
    {"OpenStringEndsAtTimeLimit", {{"\x1b]11;", 0}, {"a", kStringLimit}}, kStringLimit, {'a'}},
    {"OpenStringEndsAtLengthLimit",
     {{"\x1bP" + std::string(KeyDecoder::kLongestString, 'x') + "a", 0}},
     0,
     {'a'}},
    {"EscInPasteIsEscAndEndsIt", {{"\x1b[200~ab", 0}, {"\x1b", 5}, {"c", 100}}, 100, {27, 'c'}},
    {"PasteEndsAfterPause", {{"\x1b[200~ab", 0}, {"c", kStringLimit}}, kStringLimit, {'c'}},
    {"ControlByteEndsSequence", {{"\x1b[\r", 0}}, 0, {27, '[', 13}},
    {"EscInsideSequenceStartsNewOne", {{"\x1b[\x1b[A", 0}}, 0, {27, '[', 0, 72}},
    {"EscThenLateBracketIsTwoKeys",
     {{"\x1b", 0}, {"[A", kTimeout + 5}},
     kTimeout + 5,
     {27, '[', 'A'}},
};

// Plays a case on a fresh decoder, so no state leaks between rows. Time is just the numbers passed
// in; nothing sleeps.
std::vector<int> Decode(const KeyCase& test) {
  KeyDecoder decoder;
  std::vector<int> keys;
  for (const Arrival& arrival : test.input) {
    // Whatever is decided by the time the next bytes come is taken then.
    while (auto key = decoder.Next(arrival.atMs)) keys.push_back(*key);
    // Feeding comes after the drain: with ESC at 0 and "[A" at kTimeout + 5, the 27 is already out
    // when the bracket arrives, giving 27, '[', 'A' instead of 0, 72.
    decoder.Feed(arrival.bytes, arrival.atMs);
  }
  while (auto key = decoder.Next(test.askAtMs)) keys.push_back(*key);
  // Input still undecided at `askAtMs` is not reported, which is how a row can expect an empty
  // list.
  return keys;
}

TEST(KeyDecoder, Sequences) {
  for (const KeyCase& test : kCases) EXPECT_EQ(Decode(test), test.keys) << test.name;
}

// Replies a terminal may send unasked (late, or meant for another program).
const std::string kReplies[] = {
    "\x1b]11;rgb:0000/0000/0000\a",
    "\x1b]11;rgb:ffff/ffff/ffff\x1b\\",
    "\x1bP1$r0m\x1b\\",
    "\x1bXsos\x1b\\",
    "\x1b^pm\x1b\\",
    "\x1b_Gi=1;OK\x1b\\",
    "\x1b[12;40R",
    "\x1b[" + kLongNumber + ";" + kLongNumber + "R",
    "\x1b[I",
    "\x1b[O",
    "\x1b[200~pasted \x1b text\r\x1b[201~",
};

// Split at every byte boundary, the pieces 10 ms apart: only the key typed
// after the reply comes out, never an ESC.
TEST(KeyDecoder, RepliesGiveNoKeysWhereverTheyAreSplit) {
  for (const std::string& reply : kReplies) {
    // Cut 0 feeds an empty piece first and then the whole reply; the second piece holds at least
    // the reply's last byte.
    for (std::size_t cut = 0; cut < reply.size(); ++cut) {
      // The 10 ms gap has to stay below kTimeout, or a cut right after the ESC would rightly yield
      // 27. The expected keys are left empty because Decode does not read them.
      const KeyCase split{"", {{reply.substr(0, cut), 0}, {reply.substr(cut) + "z", 10}}, 10, {}};
      EXPECT_EQ(Decode(split), std::vector<int>{'z'})
          << testing::PrintToString(reply) << " cut at " << cut;
    }
  }
}

TEST(KeyDecoder, KeyReadyAndTimeToDecision) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.KeyReady(0));
  EXPECT_EQ(decoder.MsUntilDecided(0), std::nullopt);
  decoder.Feed("\x1b", 1000);
  EXPECT_FALSE(decoder.KeyReady(1010));  // not yet known whether it is the ESC key
  // The wait counts from the ESC's arrival: 1000 + kTimeout - 1010.
  EXPECT_EQ(decoder.MsUntilDecided(1010), kTimeout - 10);
  // Past the deadline the answer stays at 0 instead of going below it.
  EXPECT_EQ(decoder.MsUntilDecided(1000 + kTimeout + 3), 0u);
  // Asking about a later time above must not have settled the ESC: these bytes, 20 ms after it,
  // still complete the sequence.
  decoder.Feed("[A", 1020);
  // No value means that no decision hangs on time, not that there are no keys: two codes are
  // waiting here.
  EXPECT_EQ(decoder.MsUntilDecided(1020), std::nullopt);
  EXPECT_EQ(decoder.Next(1020), 0);
  EXPECT_EQ(decoder.Next(1020), 72);
  EXPECT_FALSE(decoder.KeyReady(1020));
  decoder.Feed("\x1b]11;", 1030);  // an open string decides nothing, so nothing is awaited
  EXPECT_EQ(decoder.MsUntilDecided(1030), std::nullopt);
}

}  // namespace
}  // namespace kivro
