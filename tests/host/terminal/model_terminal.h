#pragma once
// A minimal terminal for tests: an 80x25 grid that understands exactly what
// the renderer may send (CUP, CHA, ED 2, SGR, EL) and draws UTF-8 characters
// as wide as glibc says, with autowrap off. A two-column character covers the
// cell after it; writing over either half erases the other, as terminals do.
// Of SGR it keeps reverse video and the foreground, to tell which cells are
// filled with a colour.

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/terminal/terminal_width.h"

namespace kivro::test {

class ModelTerminal {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  ModelTerminal() { Clear(); }

  void Feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      if (bytes[i] == '\x1b') {
        i = Control(bytes, i);
        continue;
      }
      std::size_t length = 1;
      const auto lead = static_cast<std::uint8_t>(bytes[i]);
      if (lead >= 0xF0) length = 4;
      else if (lead >= 0xE0) length = 3;
      else if (lead >= 0xC0) length = 2;
      Put(std::string(bytes.substr(i, length)));
      i += length;
    }
  }

  // The cell's text; "" for the right half of a two-column character.
  const std::string& At(int column, int row) const { return cells_[Index(column, row)]; }
  // The ANSI colour (0..7) a cell is filled with by reverse video; -1 for
  // the black background.
  int Fill(int column, int row) const { return fills_[Index(column, row)]; }

 private:
  static int Index(int column, int row) { return (row - 1) * kColumns + (column - 1); }

  void Clear() {
    cells_.fill(" ");
    fills_.fill(-1);
  }

  void SetRendition(const std::string& parameters) {
    std::size_t at = 0;
    while (at <= parameters.size()) {
      const std::size_t end = std::min(parameters.find(';', at), parameters.size());
      const int n = end > at ? std::stoi(parameters.substr(at, end - at)) : 0;
      if (n == 0) {
        reverse_ = false;
        foreground_ = 7;
      } else if (n == 7) {
        reverse_ = true;
      } else if (n == 30) {
        foreground_ = 0;
      } else if (n >= 91 && n <= 97) {
        foreground_ = n - 90;
      }
      at = end + 1;
    }
  }

  std::size_t Control(std::string_view bytes, std::size_t at) {
    if (at + 1 >= bytes.size() || bytes[at + 1] != '[') throw std::runtime_error("not CSI");
    std::size_t i = at + 2;
    const std::size_t parametersStart = i;
    int numbers[2] = {0, 0};
    int count = 0;
    while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) {
      if (bytes[i] == ';') {
        ++count;
      } else if (count < 2) {
        numbers[count] = numbers[count] * 10 + (bytes[i] - '0');
      }
      ++i;
    }
    if (i >= bytes.size()) throw std::runtime_error("cut CSI");
    switch (bytes[i]) {
      case 'H':
        row_ = std::max(1, numbers[0]);
        column_ = std::max(1, numbers[1]);
        break;
      case 'G': column_ = std::min(kColumns, std::max(1, numbers[0])); break;
      case 'J':
        if (numbers[0] != 2) throw std::runtime_error("ED other than 2");
        Clear();
        break;
      case 'm':
        SetRendition(std::string(bytes.substr(parametersStart, i - parametersStart)));
        break;
      default: throw std::runtime_error(std::string("unexpected CSI final ") + bytes[i]);
    }
    return i + 1;
  }

  void EraseAround(int column) {
    std::string& cell = cells_[Index(column, row_)];
    if (cell.empty() && column > 1) cells_[Index(column - 1, row_)] = " ";
    if (!cell.empty() && column < kColumns && cells_[Index(column + 1, row_)].empty()) {
      cells_[Index(column + 1, row_)] = " ";
    }
  }

  void Put(const std::string& character) {
    const int width = TerminalColumns(character);
    if (width < 1 || width > 2) throw std::runtime_error("character without width: " + character);
    if (column_ + width - 1 > kColumns)
      return;  // does not fit: terminals drop it with autowrap off
    EraseAround(column_);
    if (width == 2) EraseAround(column_ + 1);
    cells_[Index(column_, row_)] = character;
    fills_[Index(column_, row_)] = reverse_ ? foreground_ : -1;
    if (width == 2) cells_[Index(column_ + 1, row_)] = "";
    column_ = std::min(kColumns, column_ + width);
  }

  std::array<std::string, kColumns * kRows> cells_;
  std::array<int, kColumns * kRows> fills_;
  bool reverse_ = false;
  int foreground_ = 7;
  int column_ = 1;
  int row_ = 1;
};

}  // namespace kivro::test
