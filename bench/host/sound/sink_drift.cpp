// How fast the sink's clock runs against CLOCK_MONOTONIC: opens a stream on
// the sound server, follows its clock (the least delayed timing answers) for
// the given seconds (default 60), and prints the difference in ppm (positive:
// the sink runs slow). Each end is dated within about a millisecond, so 60 s
// resolve about 30 ppm, 300 s about 7.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/common/monotonic_time.h"
#include "host/sound/pulse_stream.h"

int main(int argc, char** argv) {
  const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 60;
  std::string whyNot;
  std::int64_t firstNs = 0;
  std::int64_t firstFrame = 0;
  std::int64_t lastNs = 0;
  std::int64_t lastFrame = 0;
  int rate = 0;
  {
    auto stream = kivro::PulseStream::Open({}, whyNot);
    if (!stream) {
      std::fprintf(stderr, "sink_drift: %s\n", whyNot.c_str());
      return 1;
    }
    rate = stream->Rate();
    // Past the first window, so that both ends are dated alike.
    const std::int64_t start = kivro::MonotonicNs() + 5'000'000'000;
    const std::int64_t end = start + seconds * 1'000'000'000;
    for (std::int64_t now = kivro::MonotonicNs(); now < end; now = kivro::MonotonicNs()) {
      const auto position = stream->Position(now);
      if (!position) {
        std::fprintf(stderr, "sink_drift: the stream was lost\n");
        return 1;
      }
      if (now >= start && firstNs == 0) {
        firstNs = now;
        firstFrame = position->heardFrame;
      }
      lastNs = now;
      lastFrame = position->heardFrame;
      stream->SleepUntilNs(now + 50'000'000);
    }
  }
  const double elapsed = static_cast<double>(lastNs - firstNs) * 1e-9;
  const double heard = static_cast<double>(lastFrame - firstFrame) / rate;
  std::printf("sink clock over %.1f s: %+.1f ppm against CLOCK_MONOTONIC (positive: slow)\n",
              elapsed, (elapsed - heard) / elapsed * 1e6);
  return 0;
}
