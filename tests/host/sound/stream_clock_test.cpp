// The player thread's view of the stream clock follows a device clock that
// runs off its nominal rate.

#include <gtest/gtest.h>

#include <cmath>

#include "host/sound/stream_clock.h"

namespace kivro {
namespace {

// Feeds StreamClock with device reports and checks its mapping between frames and nanoseconds in
// both directions, and the lead it demands. Device gives both the reports and the true hearing
// times, so predictions are measured against the same formula that fed them. The later tests use
// fixed numbers instead.
constexpr int kRate = 48000;
constexpr std::int64_t kBuffer = 1024;
constexpr std::int64_t kLatencyNs = 42'000'000;

// A device whose frames really last 1 / (rate * (1 + ppm / 1e6)) s.
struct Device {
  double ppm;
  std::int64_t TrueHeardNs(std::int64_t frame) const {
    return 1'000'000'000 + std::llround(static_cast<double>(frame) * 1e9 / (kRate * (1 + ppm / 1e6)));
  }
  AnchorSnapshot ReportFor(std::int64_t callback) const {
    const std::int64_t first = callback * kBuffer;
    return {first, TrueHeardNs(first), kLatencyNs, kBuffer, callback + 1};
  }
};

TEST(StreamClock, PredictionsFollowADriftingDeviceOverAnHour) {
  for (const double ppm : {-300.0, 0.0, 250.0}) {
    const Device device{ppm};
    StreamClock clock(kRate, 1'000'000'000 - kLatencyNs, kLatencyNs, kBuffer);
    double worstMs = 0;
    const std::int64_t hourOfCallbacks = 3600LL * kRate / kBuffer;
    // Steps of 97 callbacks leave about 2.07 s between reports (97 * 1024 / 48000). At 300 ppm
    // that gap alone is worth 0.6 ms and the hour 1.08 s, so the 0.05 ms bound holds only if new
    // reports are taken up. Looking four buffers ahead at the nominal rate costs just 0.026 ms.
    for (std::int64_t cb = 0; cb < hourOfCallbacks; cb += 97) {
      const AnchorSnapshot report = device.ReportFor(cb);
      clock.Observe(report, report.heardNs - kLatencyNs);
      // The deadlines in use lie up to a lead (about 4 buffers) ahead.
      const std::int64_t ahead = report.frame + 4 * kBuffer;
      worstMs = std::max(worstMs, std::fabs(static_cast<double>(clock.HeardNs(ahead) - device.TrueHeardNs(ahead))) / 1e6);
    }
    EXPECT_LT(worstMs, 0.05) << ppm << " ppm";
  }
}

TEST(StreamClock, BeforeAnyReportFrameZeroIsHeardAfterTheAssumedLatency) {
  const StreamClock clock(kRate, 5'000'000'000, kLatencyNs, kBuffer);
  EXPECT_EQ(clock.HeardNs(0), 5'000'000'000 + kLatencyNs);
  EXPECT_EQ(clock.HeardNs(48000), 6'000'000'000 + kLatencyNs);
  EXPECT_EQ(clock.FrameHeardAt(6'000'000'000 + kLatencyNs), 48000);
}

TEST(StreamClock, ALatencyPeakRaisesTheLeadAtOnceAndDecays) {
  StreamClock clock(kRate, 0, kLatencyNs, kBuffer);
  const std::int64_t base = clock.MinimumLeadNs(0);
  clock.Observe({0, kLatencyNs + 20'000'000, kLatencyNs + 20'000'000, kBuffer, 1}, 0);
  EXPECT_EQ(clock.MinimumLeadNs(0), base + 20'000'000);
  clock.Observe({1024, kLatencyNs, kLatencyNs, kBuffer, 2}, 200'000'000);  // a saw-tooth later
  EXPECT_EQ(clock.MinimumLeadNs(0), base + 19'800'000);
  clock.Observe({2048, kLatencyNs, kLatencyNs, kBuffer, 3}, 10'000'000'000);
  EXPECT_EQ(clock.MinimumLeadNs(0), base + 10'000'000);
  clock.Observe({3072, kLatencyNs, kLatencyNs, kBuffer, 4}, 30'000'000'000);
  EXPECT_EQ(clock.MinimumLeadNs(0), base);
}

}  // namespace
}  // namespace kivro
