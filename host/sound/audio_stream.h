#pragma once
// What the speaker needs of a sound server's playback stream, and of the
// clock it sleeps on: small interfaces, so that the write-ahead logic runs the
// same against the server and against a virtual stream in tests.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kivro {

// Why a stream was lost, and from when (CLOCK_MONOTONIC): the moment the
// server went away, or when it was first asked something it never answered.
struct StreamLoss {
  std::string reason;
  std::int64_t sinceNs = 0;
};

struct StreamPosition {
  std::int64_t heardFrame = 0;  // the frame being heard at the moment asked
  // The first frame the server has not yet taken in: a write before it is
  // too late to be heard.
  std::int64_t readFrame = 0;
  // Set while the stream's clock stands (the server answers, its read
  // position does not move): why, and since when. The frames then stay
  // where they stood.
  std::optional<StreamLoss> standing;
  // The last answer found the read position behind the time, and the next
  // one, asked soon, tells whether the clock stands: the position may be
  // one from before a stall, the clock taken back with it.
  bool inDoubt = false;
};

// How an attempt to reach the server again stands.
enum class Reopening { kUnderWay, kReady, kFailed };

class AudioStream {
 public:
  virtual ~AudioStream() = default;
  // Frames per second (mono float frames).
  virtual int Rate() const = 0;
  // Where the stream stands at `nowNs` (CLOCK_MONOTONIC); nullopt once it is
  // lost (the server gone, failed, or frozen). Never waits on the server.
  virtual std::optional<StreamPosition> Position(std::int64_t nowNs) = 0;
  // Once Position has said the stream is lost: why, and since when.
  virtual StreamLoss Loss() const = 0;
  // Places `frames` at stream frame `at`. Never waits on the server.
  virtual void Write(std::int64_t at, std::span<const float> frames) = 0;
  // Drops everything not yet heard and stops the sound. Never waits.
  virtual void Drop() = 0;
  // Drops everything not yet taken in, the stream going on: what it plays
  // next is what is written from now on. Never waits.
  virtual void Discard() = 0;
  // Once lost: begins reaching the server again with a new stream, what
  // is left of the old one given up. Never waits; the attempt goes on in
  // the clock's sleeps.
  virtual void BeginReopen() = 0;
  // How the attempt stands. From kReady on, the stream is the new one, its
  // frames counted from its own start; kFailed ends the attempt.
  virtual Reopening PollReopen() = 0;
  // Gives up the attempt under way.
  virtual void AbandonReopen() = 0;
};

class WaitClock {
 public:
  virtual ~WaitClock() = default;
  // CLOCK_MONOTONIC in ns.
  virtual std::int64_t NowNs() = 0;
  // Sleeps until `deadlineNs`; false when a signal cut the sleep short.
  virtual bool SleepUntilNs(std::int64_t deadlineNs) = 0;
};

}  // namespace kivro
