// The terminal renderer's cost per frame and its output size: the first full
// frame, a note's update (a lit key and the tempo digits), and a scrolled
// screen where every row changes. `bytes` is the output of one frame.

#include <benchmark/benchmark.h>

#include <string>

#include "console/emulated_console.h"
#include "host/terminal/terminal_renderer.h"

namespace {

using namespace kivro;

// A screen like the player's: frames of graphic characters, a keyboard row,
// kanji text and a few colours.
void DrawPlayerLikeScreen(EmulatedConsole& console) {
  console.SetTextColor(3);
  for (int row = 1; row <= 8; ++row) {
    console.SetCursor(1, static_cast<std::uint8_t>(row));
    console.WriteText(std::string(80, row == 1 || row == 8 ? '\x95' : '\x96'), false);
  }
  console.SetTextColor(15);
  for (int row = 2; row <= 3; ++row) {
    console.SetCursor(2, static_cast<std::uint8_t>(row));
    std::string keys;
    for (int key = 0; key < 39; ++key) keys += key % 7 == 2 || key % 7 == 6 ? '\x8e' : '\x8a';
    console.WriteText(keys, false);
  }
  console.SetCursor(2, 5);
  console.WriteText("\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8 \x89\xb9\x8a\x79 T120", true);
  for (int row = 10; row <= 25; ++row) {
    console.SetCursor(1, static_cast<std::uint8_t>(row));
    console.WriteText("line of text with kanji \x8a\xbf\x8e\x9a and half-width \xb6\xc5", true);
  }
}

// Renders `after` over `before` (nothing: a first frame) once per iteration;
// `bytes` is the size of one frame's output.
void MeasureRender(benchmark::State& state, const EmulatedConsole* before,
                   const EmulatedConsole& after, ColorDepth depth) {
  CellGlyphs glyphs;
  TerminalRenderer renderer(glyphs, depth);
  const TextScreen* previous = before ? &before->Screen() : nullptr;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = renderer.Render(previous, after.Screen(), 1, 1);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_FullFrame(benchmark::State& state) {
  EmulatedConsole console;
  DrawPlayerLikeScreen(console);
  MeasureRender(state, nullptr, console, ColorDepth::Ansi16);
}
BENCHMARK(BM_FullFrame);

void BM_NoteUpdate(benchmark::State& state) {
  EmulatedConsole before;
  DrawPlayerLikeScreen(before);
  EmulatedConsole after = before;
  after.SetTextColor(5);
  after.SetCursor(30, 3);
  after.WriteText("\x8e", false);
  after.SetTextColor(15);
  after.SetCursor(60, 6);
  after.WriteText("150", true);
  MeasureRender(state, &before, after, ColorDepth::Ansi16);
}
BENCHMARK(BM_NoteUpdate);

void BM_ScrolledScreen(benchmark::State& state) {
  EmulatedConsole before;
  DrawPlayerLikeScreen(before);
  EmulatedConsole after = before;
  after.SetCursor(1, 25);
  after.WriteText("\r\n", true);
  MeasureRender(state, &before, after, ColorDepth::TrueColor);
}
BENCHMARK(BM_ScrolledScreen);

}  // namespace

BENCHMARK_MAIN();
