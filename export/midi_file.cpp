/*
 * Builds the whole file in memory in two steps. TrackEvents turns the timeline into events at
 * absolute ticks and sorts them; MidiFileBytes then writes each one after its distance from the
 * event before. The track is finished before its chunk header is written, because that header
 * holds the track's length.
 */
#include "export/midi_file.h"

#include <algorithm>
#include <vector>

#include "export/tick_position.h"

namespace kivro {

namespace {

// Events at one tick go out in this order: notes end before tempo, lyrics
// and the notes that start there.
enum class Order : std::uint8_t { NoteOff, Setup, Tempo, Lyric, NoteOn };

struct TrackEvent {
  std::int64_t tick;
  Order order;
  std::string bytes;  // the event without its delta time
};

// Groups of seven bits are collected lowest first and written in reverse, with the high bit set on
// all but the last. 200 gives the groups 0x48 and 0x01 and is written 81 48; 0 still takes one
// byte. Ten groups are enough for 64 bits.
void AppendVariableLength(std::string& out, std::uint64_t value) {
  char groups[10];
  int count = 0;
  do {
    groups[count++] = static_cast<char>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (count > 1) out += static_cast<char>(groups[--count] | 0x80);
  out += groups[0];
}

// bytes is at most 4, since a shift of 32 or more on a 32-bit value is undefined. Bits above the
// asked width are dropped.
void AppendBigEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
    out += static_cast<char>((value >> shift) & 0xFF);
  }
}

std::string MetaEvent(std::uint8_t type, std::string_view data) {
  std::string out;
  out += static_cast<char>(0xFF);
  out += static_cast<char>(type);
  AppendVariableLength(out, data.size());
  out += data;
  return out;
}

std::string ChannelEvent(std::uint8_t status, std::uint8_t a, std::uint8_t b) {
  return {static_cast<char>(status), static_cast<char>(a), static_cast<char>(b)};
}

std::string TempoEvent(std::uint32_t microseconds) {
  std::string data;
  AppendBigEndian(data, microseconds, 3);
  return MetaEvent(0x51, data);
}

constexpr std::uint8_t kTrackName = 0x03;
constexpr std::uint8_t kLyric = 0x05;
constexpr std::uint8_t kEndOfTrack = 0x2F;
constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kNoteOff = 0x80;
constexpr std::uint8_t kProgramChange = 0xC0;
constexpr std::uint8_t kReleaseVelocity = 64;

std::vector<TrackEvent> TrackEvents(const ScoreTimeline& timeline, std::string_view title) {
  std::vector<TrackEvent> events;
  if (!title.empty()) events.push_back({0, Order::Setup, MetaEvent(kTrackName, title)});
  // Setup ranks before NoteOn, so the instrument is chosen before a note that starts at tick 0.
  events.push_back({0,
                    Order::Setup,
                    {static_cast<char>(kProgramChange), static_cast<char>(kSquareLeadProgram)}});
  // A timeline without tempos still gets one: 120 at time base 1000 is 500000 microseconds a
  // quarter.
  if (timeline.tempos.empty()) {
    events.push_back({0, Order::Tempo, TempoEvent(MicrosecondsPerQuarter(120, 1000))});
  }
  for (const TimedTempo& tempo : timeline.tempos) {
    events.push_back({tempo.atTick, Order::Tempo,
                      TempoEvent(MicrosecondsPerQuarter(tempo.tempo, tempo.timeBase))});
  }
  for (const TimedTelop& telop : timeline.telops) {
    events.push_back({telop.atTick, Order::Lyric, MetaEvent(kLyric, telop.text)});
  }
  for (const TimedNote& note : timeline.notes) {
    // A skipped note leaves no event; its time becomes part of the next delta.
    if (!note.Sounds()) continue;
    const auto key = static_cast<std::uint8_t>(note.note + kMidiNoteOffset);
    events.push_back({note.startTick, Order::NoteOn, ChannelEvent(kNoteOn, key, kNoteVelocity)});
    events.push_back({note.endTick, Order::NoteOff, ChannelEvent(kNoteOff, key, kReleaseVelocity)});
  }
  // When a key is repeated at once, its note-off must come before the new note-on, or it would end
  // the new note. The delta times also need ascending ticks, as they are written unsigned.
  std::stable_sort(events.begin(), events.end(), [](const TrackEvent& a, const TrackEvent& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  return events;
}

}  // namespace

std::uint32_t MicrosecondsPerQuarter(std::int32_t tempo, std::int32_t timeBase) {
  // A quarter lasts timeBase * 60 / tempo milliseconds.
  const std::int64_t numerator = std::int64_t{timeBase} * 60 * 1000;
  // Doubling both sides rounds to nearest without fractions: tempo 110 at time base 1000 gives
  // 545454.5..., written as 545455. tempo is the divisor and must not be 0. Tempo 3 would give
  // 20000000, which the next line caps at 16777215.
  const std::int64_t rounded = (2 * numerator + tempo) / (2 * std::int64_t{tempo});
  return static_cast<std::uint32_t>(std::min<std::int64_t>(rounded, 0xFFFFFF));  // 24 bits
}

std::string MidiFileBytes(const ScoreTimeline& timeline, std::string_view title) {
  std::string track;
  std::int64_t tick = 0;
  for (const TrackEvent& event : TrackEvents(timeline, title)) {
    AppendVariableLength(track, static_cast<std::uint64_t>(event.tick - tick));
    track += event.bytes;
    tick = event.tick;
  }
  // The end waits for endTick, so a closing rest keeps its length. The max keeps the difference
  // from going below zero if the last event lies later.
  AppendVariableLength(track, static_cast<std::uint64_t>(std::max(timeline.endTick, tick) - tick));
  track += MetaEvent(kEndOfTrack, {});

  std::string out = "MThd";
  AppendBigEndian(out, 6, 4);
  AppendBigEndian(out, 0, 2);  // format 0
  AppendBigEndian(out, 1, 2);  // one track
  // 20160 leaves the top bit clear; a set bit would mean SMPTE time instead of ticks a quarter.
  AppendBigEndian(out, static_cast<std::uint32_t>(kTicksPerQuarter), 2);
  out += "MTrk";
  AppendBigEndian(out, static_cast<std::uint32_t>(track.size()), 4);
  out += track;
  return out;
}

}  // namespace kivro
