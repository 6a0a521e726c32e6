#pragma once
// The emulated 80x25 PC-9801 text screen: the single truth of what is shown.
// Renderers only translate it.

#include <array>
#include <cstdint>

namespace kivro {

// What a cell holds: a one-column character, or one half of a two-column
// Shift-JIS character (the lead cell keeps both bytes, the trail cell none).
enum class CellKind : std::uint8_t { Single, DoubleLead, DoubleTrail };

struct CellAttributes {
  std::uint8_t color = 15;  // console colour 0..15: bit 0 blue, bit 1 green, bit 2 red
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool verticalLine = false;

  friend bool operator==(const CellAttributes&, const CellAttributes&) = default;
};

struct Cell {
  std::uint8_t byte = 0x20;  // the character, or the lead byte of a two-column one
  std::uint8_t trail = 0;    // the second byte of a two-column character (DoubleLead only)
  CellKind kind = CellKind::Single;
  CellAttributes attributes;

  friend bool operator==(const Cell&, const Cell&) = default;
};

class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  // Columns and rows count from 1, as the console's do.
  Cell& At(int column, int row) { return cells_[Index(column, row)]; }
  const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }

  static constexpr bool Contains(int column, int row) {
    return column >= 1 && column <= kColumns && row >= 1 && row <= kRows;
  }

  // Every cell a blank with the given attributes.
  void Fill(const CellAttributes& attributes);
  // Rows 2..25 move up one row; the last row becomes blanks with `attributes`.
  void ScrollUp(const CellAttributes& attributes);

  friend bool operator==(const TextScreen&, const TextScreen&) = default;

 private:
  static constexpr int Index(int column, int row) { return (row - 1) * kColumns + (column - 1); }
  std::array<Cell, kColumns * kRows> cells_{};
};

}  // namespace kivro
