#pragma once
// The panel operations a note reaches, gathered in one table so that a trace
// can stand between the engine and the panels. Internal to the engine.

#include <cstdint>

#include "panels/keyboard_panel.h"
#include "panels/text_panels.h"

namespace kivro {

struct PanelUpdates {
  void (*pressKey)(std::int16_t note, KeyboardPanel& panel);
  void (*releaseKey)(KeyboardPanel& panel);
  void (*showTempo)(std::uint16_t value, TempoPanel& panel);
};

// The panels' own operations; what PlaySound uses.
inline constexpr PanelUpdates kPanelOperations{&PressKey, &ReleaseKey, &ShowTempo};

// PlaySound with the panel operations of `panels`, on TheKeyboardPanel and
// TheTempoPanel.
void PlaySoundWith(const PanelUpdates& panels, std::int16_t note, std::int16_t length, bool dotted,
                   bool triplet);

}  // namespace kivro
