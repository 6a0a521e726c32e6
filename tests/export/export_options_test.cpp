// The command line of kivro-export: what each form asks for, and the one-line
// reason for each that asks for nothing.
#include "export/export_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kivro {
namespace {

using Words = std::vector<std::string>;

// Passes word lists to ParseExportOptions and checks both outcomes: accepted command lines with
// the options they must yield, refused ones with their exact error text. An empty error is what
// tells the first kind from the second. The closing tests cover help and version, which lift the
// need for a score and an output, and FormatOfName, which finds the format from a file name.
struct GoodCase {
  Words words;
  ExportFormat format;
  std::string score;
  // Kept as typed: A.FLAC keeps its capitals, though its format is found without regard to case.
  std::string output;
  // Rows that give no --rate expect 48000, which pins the default. The value may be the next word
  // or follow an equals sign.
  int rate;
  bool keepPause;
};

class GoodCommandLine : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodCommandLine, GivesItsOptions) {
  const GoodCase& c = GetParam();
  const ParsedOptions parsed = ParseExportOptions(c.words);
  // An assertion that ends the test, so a refused line reports its error without a string of
  // failed option checks after it.
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.format, c.format);
  EXPECT_EQ(parsed.options.score, c.score);
  EXPECT_EQ(parsed.options.output, c.output);
  EXPECT_EQ(parsed.options.rate, c.rate);
  EXPECT_EQ(parsed.options.keepPause, c.keepPause);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, GoodCommandLine,
    ::testing::Values(
        GoodCase{{"song.mml", "-o", "a.wav"}, ExportFormat::Wav, "song.mml", "a.wav", 48000, false},
        GoodCase{{"-o", "A.FLAC", "song"}, ExportFormat::Flac, "song", "A.FLAC", 48000, false},
        GoodCase{{"s", "--output=x/y.ogg", "--rate", "44100"},
                 ExportFormat::Ogg,
                 "s",
                 "x/y.ogg",
                 44100,
                 false},
        GoodCase{
            {"s", "-o", "y.opus", "--rate=24000"}, ExportFormat::Opus, "s", "y.opus", 24000, false},
        GoodCase{
            {"s", "-o", "y.mp3", "--keep-pause"}, ExportFormat::Mp3, "s", "y.mp3", 48000, true},
        GoodCase{{"s", "-o", "y.mid"}, ExportFormat::Midi, "s", "y.mid", 48000, false},
        GoodCase{{"s", "-oy.mid"}, ExportFormat::Midi, "s", "y.mid", 48000, false},
        GoodCase{{"-oout/-o.svg", "s"}, ExportFormat::Svg, "s", "out/-o.svg", 48000, false},
        GoodCase{{"-", "--events", "-o-"}, ExportFormat::Events, "-", "-", 48000, false},
        GoodCase{{"s", "-o", "y.Midi"}, ExportFormat::Midi, "s", "y.Midi", 48000, false},
        GoodCase{{"s", "-o", "roll.svg"}, ExportFormat::Svg, "s", "roll.svg", 48000, false},
        GoodCase{{"s", "--events", "-o", "-"}, ExportFormat::Events, "s", "-", 48000, false},
        GoodCase{{"s", "--events", "-o", "list.txt"},
                 ExportFormat::Events,
                 "s",
                 "list.txt",
                 48000,
                 false},
        GoodCase{
            {"-o", "a.wav", "--", "-song"}, ExportFormat::Wav, "-song", "a.wav", 48000, false}));

struct BadCase {
  Words words;
  // The whole message, not a fragment, so rewording one in the parser means changing its row here.
  std::string error;
};

class BadCommandLine : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCommandLine, SaysWhyInOneLine) {
  const ParsedOptions parsed = ParseExportOptions(GetParam().words);
  EXPECT_EQ(parsed.error, GetParam().error);
  EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
}

// Where two things are missing, one is reported: an empty command line names the score, not the
// output. 48k is refused rather than read as 48, a bare .wav does not count as a name with an
// ending, and 44100 is refused for MIDI although it lies within the range for sound files.
INSTANTIATE_TEST_SUITE_P(
    Forms, BadCommandLine,
    ::testing::Values(
        BadCase{{}, "no score file given (see --help)"},
        BadCase{{"-o", "a.wav"}, "no score file given (see --help)"},
        BadCase{{"song"}, "no output file given: -o OUT (see --help)"},
        BadCase{{"a", "b", "-o", "x.wav"}, "one score file at a time, not 2"},
        BadCase{{"", "-o", "x.wav"}, "the score file name is empty"},
        BadCase{{"song", "-o"}, "-o needs an output file name"},
        BadCase{{"song", "-o", "a.wav", "-o", "b.wav"}, "only one output file can be given"},
        BadCase{{"song", "-oa.wav", "-ob.wav"}, "only one output file can be given"},
        BadCase{{"song", "-o", "a.txt"},
                "cannot tell the format of \"a.txt\": name it .wav, .flac, .ogg, .opus, .mp3, "
                ".mid or .svg"},
        BadCase{{"song", "-o", ".wav"},
                "cannot tell the format of \".wav\": name it .wav, .flac, .ogg, .opus, .mp3, "
                ".mid or .svg"},
        BadCase{{"song", "-o", "-"}, "-o - writes the event list only: add --events"},
        BadCase{{"song", "-o", "a.wav", "--rate", "1000"},
                "--rate 1000: give whole frames per second from 8000 to 192000"},
        BadCase{{"song", "-o", "a.wav", "--rate", "48k"},
                "--rate 48k: give whole frames per second from 8000 to 192000"},
        BadCase{{"song", "-o", "a.wav", "--rate"}, "--rate needs a number of frames per second"},
        BadCase{{"song", "-o", "a.mid", "--rate", "44100"},
                "--rate is for sound files only, not MIDI"},
        BadCase{{"song", "-o", "a.wav", "--loud"}, "unknown option --loud (see --help)"}));

TEST(CommandLine, HelpAndVersionNeedNothingElse) {
  EXPECT_TRUE(ParseExportOptions({"--help"}).options.help);
  // Without -h the two other words would count as two score files, which is an error.
  EXPECT_TRUE(ParseExportOptions({"-h", "junk", "more"}).options.help);
  // No score and no output are named, which is an error in a line without --version.
  EXPECT_EQ(ParseExportOptions({"--version"}).error, "");
  EXPECT_TRUE(ParseExportOptions({"--version"}).options.version);
}

// A dot in a folder name does not count, and of several endings the last one decides, so
// song.wav.txt has no known format.
TEST(CommandLine, FormatOfNameLooksAtTheLastNameOnly) {
  EXPECT_EQ(FormatOfName("dir.wav/song"), std::nullopt);
  EXPECT_EQ(FormatOfName("dir/song.SVG"), ExportFormat::Svg);
  EXPECT_EQ(FormatOfName("song.wav.txt"), std::nullopt);
}

}  // namespace
}  // namespace kivro
