// The module's C API: the JavaScript shell hands over a score's bytes and
// name, asks for its sound in chunks and for its screens by number. Frames
// travel as doubles (exact up to 2^53). One session per module.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "web/export/memory_export.h"
#include "web/session/web_session.h"

namespace {

kivro::web::WebSession& Session() {
  static kivro::web::WebSession session;
  return session;
}

std::vector<std::uint8_t>& Inbox() {
  static std::vector<std::uint8_t> inbox;
  return inbox;
}

kivro::web::ExportResult& Exported() {
  static kivro::web::ExportResult exported;
  return exported;
}

}  // namespace

extern "C" {

// Room for `size` bytes the shell writes before the call that takes them.
EMSCRIPTEN_KEEPALIVE std::uint8_t* kivro_inbox(int size) {
  Inbox().resize(static_cast<std::size_t>(size));
  return Inbox().data();
}

// The inbox holds the score's bytes, then its name (UTF-8): plays it in
// virtual time at `rate`. Returns the exit code.
EMSCRIPTEN_KEEPALIVE int kivro_load(int rate, int scoreSize) {
  const std::vector<std::uint8_t>& in = Inbox();
  const auto split = static_cast<std::size_t>(scoreSize);
  std::string score(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(split));
  std::string name(in.begin() + static_cast<std::ptrdiff_t>(split), in.end());
  return Session().Load(rate, std::move(score), std::move(name));
}

// A key (kind 0) or a break (kind 1) at `frame`: the score is played again
// ending there. Returns the exit code.
EMSCRIPTEN_KEEPALIVE int kivro_interrupt(int kind, double frame, int key) {
  kivro::web::PlannedInput input;
  input.kind =
      kind == 1 ? kivro::web::PlannedInput::Kind::Break : kivro::web::PlannedInput::Kind::Key;
  input.frame = static_cast<std::int64_t>(frame);
  input.key = static_cast<std::uint8_t>(key);
  return Session().Interrupt(input);
}

EMSCRIPTEN_KEEPALIVE double kivro_end_frame() {
  return static_cast<double>(Session().Current().EndFrame());
}

EMSCRIPTEN_KEEPALIVE int kivro_exit_code() { return Session().Current().ExitCode(); }

EMSCRIPTEN_KEEPALIVE const char* kivro_report() { return Session().Current().Report().c_str(); }

// The next `frames` frames of sound, as float samples at the returned address.
EMSCRIPTEN_KEEPALIVE const float* kivro_render(int frames) {
  return Session().Render(static_cast<std::size_t>(frames)).data();
}

EMSCRIPTEN_KEEPALIVE double kivro_rendered_frames() {
  return static_cast<double>(Session().RenderedFrames());
}

EMSCRIPTEN_KEEPALIVE int kivro_screen_count() { return static_cast<int>(Session().ScreenCount()); }

EMSCRIPTEN_KEEPALIVE double kivro_screen_frame(int index) {
  return static_cast<double>(Session().ScreenFrame(static_cast<std::size_t>(index)));
}

// 80 x 25 cells of eight bytes (web/session/cell_codes.h).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* kivro_screen_cells(int index) {
  return Session().ScreenCodesAt(static_cast<std::size_t>(index)).data();
}

// The inbox holds the score's bytes, its name, then kivro-export's option
// words, each ended by a zero byte: exports it in memory. Returns 1 when
// kivro-export would have succeeded.
EMSCRIPTEN_KEEPALIVE int kivro_export(int scoreSize, int nameSize) {
  const std::string in(Inbox().begin(), Inbox().end());
  const auto score = static_cast<std::size_t>(scoreSize);
  const auto name = static_cast<std::size_t>(nameSize);
  std::vector<std::string> options;
  for (std::size_t at = score + name; at < in.size();) {
    const std::size_t end = std::min(in.find('\0', at), in.size());
    options.push_back(in.substr(at, end - at));
    at = end + 1;
  }
  Exported() = kivro::web::ExportToMemory(std::string_view(in).substr(0, score),
                                          std::string_view(in).substr(score, name), options);
  return Exported().ok ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* kivro_export_bytes() { return Exported().bytes.data(); }
EMSCRIPTEN_KEEPALIVE int kivro_export_size() { return static_cast<int>(Exported().bytes.size()); }
EMSCRIPTEN_KEEPALIVE const char* kivro_export_name() { return Exported().fileName.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* kivro_export_message() { return Exported().message.c_str(); }

}  // extern "C"
