// Which way an output name is written, from what the system says of it, and
// when a WAV file must be RF64.
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "host/export/output_plan.h"
#include "host/export/sound_file_writer.h"

namespace kivro {
namespace {

// Checks decisions that can be tested without touching a file: PlanOutput picks a way of writing
// from OutputFacts filled in by hand, and small functions work on path text and frame counts. The
// facts describe the target, and the list of input identities, here kScore alone, marks what must
// not be overwritten.
constexpr FileIdentity kScore{7, 42};

OutputFacts Regular(std::uint64_t links = 1) {
  OutputFacts facts;
  facts.exists = true;
  facts.regular = true;
  facts.links = links;
  // Differs from kScore, so the file is not taken for the score unless a test sets that identity
  // itself.
  facts.identity = {7, 99};
  return facts;
}

struct PlanCase {
  const char* name;
  OutputFacts facts;
  OutputWay way;
  const char* refusal;
};

TEST(OutputPlan, EachKindOfTargetHasItsWay) {
  OutputFacts device;
  // It exists but is neither regular nor a directory, which is what leads to InPlace.
  device.exists = true;
  device.identity = {5, 3};
  OutputFacts directory = device;
  directory.directory = true;
  OutputFacts readOnly = Regular();
  readOnly.writeError = EACCES;
  OutputFacts magicLink = Regular();
  magicLink.resolvedIsSame = false;
  // Two links alone would lead to StagedCopy. The match with an input must win, or the export
  // would write over the score it reads.
  OutputFacts score = Regular(2);
  score.identity = kScore;
  const PlanCase cases[] = {
      {"new name", OutputFacts{}, OutputWay::Replace, ""},
      {"plain file", Regular(), OutputWay::Replace, ""},
      {"device or FIFO", device, OutputWay::InPlace, ""},
      {"directory", directory, OutputWay::Refuse, "it is a directory"},
      {"read-only file", readOnly, OutputWay::Refuse, "Permission denied"},
      {"hard-linked file", Regular(2), OutputWay::StagedCopy, ""},
      {"name the rename cannot reach", magicLink, OutputWay::StagedCopy, ""},
      {"the score, by another name", score, OutputWay::Refuse, "it is the score being exported"},
  };
  const std::vector<FileIdentity> inputs = {kScore};
  for (const PlanCase& c : cases) {
    const OutputPlan plan = PlanOutput(c.facts, inputs);
    EXPECT_EQ(plan.way, c.way) << c.name;
    EXPECT_EQ(plan.refusal, c.refusal) << c.name;
  }
}

TEST(OutputPlan, LinksAndTemporaryNamesStayInTheirFolder) {
  EXPECT_EQ(LinkTargetPath("out/song.wav", "real.wav"), "out/real.wav");
  EXPECT_EQ(LinkTargetPath("out/song.wav", "/abs/real.wav"), "/abs/real.wav");
  EXPECT_EQ(LinkTargetPath("song.wav", "../up.wav"), "../up.wav");
  // A file name is commonly limited to 255 bytes, so the pattern keeps only the folder and does
  // not build on the output's own name.
  EXPECT_EQ(TemporaryPatternBeside("a/b/" + std::string(255, 'n')), "a/b/.kivro-XXXXXX");
  EXPECT_EQ(TemporaryPatternBeside("song.wav"), ".kivro-XXXXXX");
  EXPECT_TRUE(IsDescriptorLink("/proc/self/fd/1"));
  EXPECT_TRUE(IsDescriptorLink("/dev/fd/1"));
  EXPECT_FALSE(IsDescriptorLink("/dev/stdout"));  // a plain link, to /proc/self/fd/1
  EXPECT_FALSE(IsDescriptorLink("proc/self/fd/1"));
}

TEST(WavContainer, Rf64OnlyWhereTheRiffSizesWouldWrap) {
  constexpr std::int64_t kHourAt192k = 192'000LL * 3600;
  EXPECT_FALSE(WavNeedsRf64(0));
  EXPECT_FALSE(WavNeedsRf64(kHourAt192k * 3));      // 3 h: 4.15 GB, under 4.29
  EXPECT_TRUE(WavNeedsRf64(kHourAt192k * 13 / 4));  // 3 h 15 min: 4.5 GB
  // The limit lies 65536 bytes below the 32-bit maximum, at 2 bytes a frame: 4294901759 / 2 gives
  // 2147450879 frames that still fit, and one more needs RF64.
  EXPECT_FALSE(WavNeedsRf64((0xFFFFFFFFLL - (1 << 16)) / 2));
  EXPECT_TRUE(WavNeedsRf64((0xFFFFFFFFLL - (1 << 16)) / 2 + 1));
}

}  // namespace
}  // namespace kivro
