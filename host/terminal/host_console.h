#pragma once
// The player's console on a Linux host. With a controlling terminal it is a
// real terminal program: raw unechoed keys, the emulated screen rendered in
// UTF-8, the alternate screen from the first ClearScreen after Start on.
// Without one (CI, cron, TERM=dumb) standard output gets a plain UTF-8 log
// of the performance (see PlainLog) and there are no keys. The terminal is
// restored on every way out.

#include <functional>
#include <memory>
#include <string>

#include "console/devices.h"
#include "console/emulated_console.h"
#include "host/present/audio_timeline.h"
#include "host/terminal/screen_kind.h"
#include "host/terminal/status_note.h"

namespace kivro {

struct HostConsoleOptions {
  // The terminal to use; "" for none. /dev/tty is the controlling terminal,
  // so a score may come through standard input.
  std::string terminalPath = "/dev/tty";
  // Where the text goes without a terminal.
  int plainOutputFd = 1;
  // Choose the screen kind at the first ClearScreen after Start (a score is
  // then known to play): by `ambiguous`, or by asking the terminal how wide
  // it draws ambiguous-width characters (waits at most ~250 ms for the
  // answer). False: the narrow screen, unasked.
  bool probeAmbiguousWidth = true;
  // KIVRO_AMBIGUOUS, and what the probe's answer is weighed with (see
  // ChooseScreenKind).
  AmbiguousSetting ambiguous = AmbiguousSetting::Probe;
  bool multiplexer = false;
  bool eastAsianLocale = false;
  // The COLORTERM value: "truecolor" or "24bit" give 24-bit colours.
  std::string colorTerm;

  // The defaults, with COLORTERM, KIVRO_AMBIGUOUS, the multiplexer and the
  // locale from the environment, and no terminal when TERM is "dumb", empty
  // or unset.
  static HostConsoleOptions FromEnvironment();
};

class HostConsole {
 public:
  HostConsole();
  explicit HostConsole(HostConsoleOptions options);
  ~HostConsole();
  HostConsole(const HostConsole&) = delete;
  HostConsole& operator=(const HostConsole&) = delete;

  // Takes the terminal (raw keys, signal handlers), puts the console's own
  // exit handler, which gives the terminal back, into the exit chain and lets
  // the next ClearScreen take the screen. Once; later calls do nothing. Only
  // one HostConsole may be started at a time.
  void Start();

  // The screen follows the sound: once the screen is taken, each change is
  // shown when `timeline` says its frame is heard (at once while no sound
  // runs). `beforeScreen` runs once, before the first ClearScreen sets the
  // screen up for playback (where the sound is opened). At the normal end
  // the last changes are shown at their time before the terminal is given
  // back; at any other end the newest is shown at once. `timeline` must
  // outlive the console.
  void FollowAudio(AudioTimeline& timeline, std::function<void()> beforeScreen);

  EmulatedConsole& Console();
  Keyboard& Keys();
  // DelayMs on the monotonic clock to absolute deadlines; a user break or a
  // termination signal cuts the wait short and is acted on at once.
  Clock& HostClock();
  bool HasTerminal() const;
  // True once the console has taken the whole screen (the first ClearScreen
  // with a terminal) and not yet given it back.
  bool FullScreen() const;
  // The screen drawn (narrow until the screen is taken, and without a
  // terminal).
  ScreenKind Kind() const;
  // The clock the player is to wait on: `waitOn`, its waits counted as the
  // plain log's playback time. `waitOn` must outlive the console.
  Clock& PlaybackClock(Clock& waitOn);
  // What to say at the end when the terminal was smaller than the screen
  // while it was taken (see ScreenFit); "" when it fitted or the terminal
  // stopped reading.
  std::string ScreenFitNote() const;

  // Shows `note` while the score plays: as the terminal's title (the
  // user's put back at the end), or as a line of the plain log.
  void ShowStatus(const StatusNote& note);

  // Gives the terminal back now (idempotent; the destructor and the exit
  // handler call it too): SGR reset, autowrap on, cursor shown, alternate
  // screen left (or the last teletype line ended), the exit chain as found,
  // terminal modes as found, signal handlers as found. The text written
  // afterwards goes out as teletype lines.
  void Restore();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kivro
