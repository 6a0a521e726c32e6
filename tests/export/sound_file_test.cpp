// A WAV file of a small score made by the real kivro-export, read back: every
// sample is the one the live speaker's renderer makes for the same schedule
// (its tone events all queued ahead, as the player queues them), and each
// note starts at its frame with its pitch.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/export/sound_file_writer.h"
#include "host/sound/frame_schedule.h"
#include "host/sound/pcm16.h"
#include "host/sound/square_wavetable.h"
#include "host/sound/tone_renderer.h"
#include "measure/tone_analysis.h"
#include "measure/wav_file.h"

namespace kivro {
namespace {

namespace fs = std::filesystem;

// C, D, a rest and E, each an eighth at tempo 120: 250 ms apiece.
constexpr const char* kScore = "T120 L8 C D R E\r\n";
struct Note {
  std::int64_t startMs;
  std::uint16_t hz;
};
constexpr Note kNotes[] = {{0, 523}, {250, 587}, {750, 659}};
constexpr std::int64_t kNoteMs = 250;
constexpr std::int64_t kScoreMs = 1000;

class TempFolder {
 public:
  TempFolder() {
    std::string name = (fs::temp_directory_path() / "kivro-export-wav-XXXXXX").string();
    path_ = mkdtemp(name.data());
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// The live speaker's renderer on the score's schedule, all events queued ahead.
std::vector<float> LiveRendering(int rate, std::int64_t pauseMs) {
  auto frameAt = [&](std::int64_t ms) {
    FrameSchedule at(rate);
    at.Start(0);
    at.Advance(static_cast<std::uint32_t>(pauseMs + ms));
    return at.Now();
  };
  std::vector<std::unique_ptr<SquareWavetable>> waves;
  ToneEventQueue queue;
  for (const Note& note : kNotes) {
    waves.push_back(std::make_unique<SquareWavetable>(note.hz, rate));
    queue.Push({frameAt(note.startMs), waves.back().get()});
    queue.Push({frameAt(note.startMs + kNoteMs), nullptr});
  }
  ToneRenderer renderer(rate);
  std::vector<float> out(static_cast<std::size_t>(frameAt(kScoreMs)));
  for (std::size_t at = 0; at < out.size(); at += 1024) {
    const std::size_t count = std::min<std::size_t>(1024, out.size() - at);
    renderer.Render(std::span<float>(out.data() + at, count), queue);
  }
  return out;
}

struct WavCase {
  const char* name;
  int rate;
  bool keepPause;
};

class ExportedWav : public ::testing::TestWithParam<WavCase> {};

TEST_P(ExportedWav, SamplesAreTheLiveRenderersAndNotesStartOnTheirFrames) {
  const WavCase c = GetParam();
  TempFolder folder;
  std::ofstream(folder.Path() / "song.mml", std::ios::binary) << kScore;
  const fs::path wav = folder.Path() / "song.wav";
  std::string command =
      "cd '" + folder.Path().string() + "' && '" KIVRO_EXPORT_PROGRAM "' song -o song.wav";
  if (c.rate != 48000) command += " --rate " + std::to_string(c.rate);
  if (c.keepPause) command += " --keep-pause";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  sound::Recording recording;
  std::string error;
  ASSERT_TRUE(sound::ReadWav(wav.string(), recording, error)) << error;
  EXPECT_EQ(recording.rate, c.rate);
  const std::int64_t pauseMs = c.keepPause ? 1000 : 0;
  const std::vector<float> live = LiveRendering(c.rate, pauseMs);
  ASSERT_EQ(recording.samples.size(), live.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < live.size(); ++i) {
    const auto read = static_cast<std::int32_t>(std::lround(recording.samples[i] * 32768.0f));
    if (read != Pcm16Of(live[i]) && differing++ < 5) {
      ADD_FAILURE() << "sample " << i << ": file " << read << ", live " << Pcm16Of(live[i]);
    }
  }
  EXPECT_EQ(differing, 0u);

  const std::vector<sound::FoundTone> tones = sound::FindTones(recording.samples, c.rate);
  ASSERT_EQ(tones.size(), std::size(kNotes));
  const std::int64_t rampFrames = ToneRenderer(c.rate).RampFrames();
  for (std::size_t i = 0; i < tones.size(); ++i) {
    SCOPED_TRACE(i);
    const std::int64_t onset = (pauseMs + kNotes[i].startMs) * c.rate / 1000;
    EXPECT_GE(tones[i].firstFrame, onset);
    EXPECT_LE(tones[i].firstFrame, onset + rampFrames);
    EXPECT_NEAR(tones[i].hz, kNotes[i].hz, kNotes[i].hz * 0.003);
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, ExportedWav,
                         ::testing::Values(WavCase{"At48000", 48000, false},
                                           WavCase{"At44100", 44100, false},
                                           WavCase{"At22050WithPause", 22050, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// Every format the extension names is written by this libsndfile and reads
// back as the score: mono, the rate asked for, its length (the lossy codecs
// add a little padding) and the tone's level.
struct FormatCase {
  const char* extension;
  int format;  // SF_FORMAT_TYPEMASK part
  bool exact;  // lossless: the very frames
};

class EveryFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(EveryFormat, ReadsBackAsTheScore) {
  const FormatCase c = GetParam();
  TempFolder folder;
  std::ofstream(folder.Path() / "song.mml", std::ios::binary) << kScore;
  const std::string name = std::string("song.") + c.extension;
  const std::string command =
      "cd '" + folder.Path().string() + "' && '" KIVRO_EXPORT_PROGRAM "' song -o " + name;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  SF_INFO info{};
  SNDFILE* file = sf_open((folder.Path() / name).c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  std::vector<float> frames(static_cast<std::size_t>(info.frames));
  const sf_count_t read = sf_readf_float(file, frames.data(), info.frames);
  sf_close(file);
  EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, c.format);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.samplerate, 48000);
  const std::int64_t expected = kScoreMs * 48;
  if (c.exact) {
    EXPECT_EQ(read, expected);
  } else {
    EXPECT_GE(read, expected - 48 * 10);
    EXPECT_LE(read, expected + 48 * 100);
  }
  // The first note's plateau is at 0.2 of full scale (the square's level).
  double sum = 0;
  for (std::size_t i = 2400; i < 9600; ++i) sum += frames[i] * frames[i];
  EXPECT_NEAR(std::sqrt(sum / 7200), ToneRenderer::kLevel, 0.03);
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat,
                         ::testing::Values(FormatCase{"wav", SF_FORMAT_WAV, true},
                                           FormatCase{"flac", SF_FORMAT_FLAC, true},
                                           FormatCase{"ogg", SF_FORMAT_OGG, false},
                                           FormatCase{"opus", SF_FORMAT_OGG, false},
                                           FormatCase{"mp3", SF_FORMAT_MPEG, false}),
                         [](const auto& param) { return std::string(param.param.extension); });

// The container follows the frames announced: a bound past the 32-bit RIFF
// sizes gives an RF64 file, which reads back whole (the few frames written
// here stand for the gigabytes the switch is for).
TEST(WavContainer, AnnouncedFramesPickRiffOrRf64) {
  const struct {
    std::int64_t framesBound;
    const char* magic;
  } cases[] = {{1000, "RIFF"}, {std::int64_t{3} << 31, "RF64"}};
  for (const auto& c : cases) {
    TempFolder folder;
    const fs::path path = folder.Path() / "long.wav";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    std::string error;
    auto writer = SoundFileWriter::Open(fd, SoundFileKind::Wav, 48000, c.framesBound, error);
    ASSERT_TRUE(writer) << error;
    const std::vector<float> frames(1000, 0.1f);
    EXPECT_TRUE(writer->Write(frames));
    EXPECT_TRUE(writer->Close()) << writer->Error();
    writer.reset();
    close(fd);
    std::ifstream in(path, std::ios::binary);
    std::string magic(4, '\0');
    in.read(magic.data(), 4);
    EXPECT_EQ(magic, c.magic);
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    sf_close(file);
    EXPECT_EQ(info.frames, 1000) << c.magic;
  }
}

}  // namespace
}  // namespace kivro
