// The 80 x 25 text screen drawn cell by cell on a canvas, as the terminal
// shows it: the character ROM's glyphs and CP932's, two-column characters
// over two cells, the eight digital colours on black, reverse, underline and
// blink. Cells are whole device pixels (8:16, as the PC-9801's 640 x 400),
// and lines and blocks are drawn as rectangles, so the screen stays crisp at
// any size.
import { CELL_BYTES } from './score-module.js';

const COLUMNS = 80;
const ROWS = 25;
const BLINK_MS = 533;

// Console colour: bit 0 blue, bit 1 green, bit 2 red (bit 3 not shown).
function colourOf(code) {
  const c = code & 7;
  return `rgb(${c & 4 ? 255 : 0},${c & 2 ? 255 : 0},${c & 1 ? 255 : 0})`;
}

// Box drawing as rectangles: [up, down, left, right] arms of U+2500..U+257F
// that the screen uses (rounded corners drawn square, as dots would be).
const BOX = {
  0x2500: [0, 0, 1, 1], 0x2502: [1, 1, 0, 0], 0x250c: [0, 1, 0, 1], 0x2510: [0, 1, 1, 0],
  0x2514: [1, 0, 0, 1], 0x2518: [1, 0, 1, 0], 0x251c: [1, 1, 0, 1], 0x2524: [1, 1, 1, 0],
  0x252c: [0, 1, 1, 1], 0x2534: [1, 0, 1, 1], 0x253c: [1, 1, 1, 1], 0x256d: [0, 1, 0, 1],
  0x256e: [0, 1, 1, 0], 0x2570: [1, 0, 0, 1], 0x256f: [1, 0, 1, 0],
};

function changed(previous, cells, at) {
  for (let i = 0; i < CELL_BYTES; ++i) if (previous[at + i] !== cells[at + i]) return true;
  return false;
}

export class ScreenCanvas {
  constructor(canvas) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d', { alpha: false });
    this.cells = null;
    this.cellWidth = 8;
    this.hasBlink = false;
  }

  // The largest whole-pixel cell that fits `width` x `height` CSS pixels.
  fit(width, height) {
    const ratio = window.devicePixelRatio || 1;
    const cell = Math.max(1, Math.floor(Math.min((width * ratio) / COLUMNS, (height * ratio) / (ROWS * 2))));
    this.cellWidth = cell;
    this.canvas.width = cell * COLUMNS;
    this.canvas.height = cell * 2 * ROWS;
    this.canvas.style.width = `${(cell * COLUMNS) / ratio}px`;
    this.canvas.style.height = `${(cell * 2 * ROWS) / ratio}px`;
    if (this.cells) this.draw(this.cells, { whole: true });
  }

  // Draws `cells`: only the cells that changed since the last screen, unless
  // `whole` (a new size, a blink phase).
  draw(cells, { whole = false, now = performance.now() } = {}) {
    const previous = this.cells;
    this.cells = cells;
    const g = this.context;
    const h = this.cellWidth * 2;
    this.blinkOn = Math.floor(now / BLINK_MS) % 2 === 0;
    g.textBaseline = 'middle';
    g.textAlign = 'center';
    g.font = `${Math.round(h * 0.8)}px monospace`;
    if (whole || !previous) this.hasBlink = false;
    for (let row = 0; row < ROWS; ++row) {
      for (let column = 0; column < COLUMNS; ++column) {
        const at = (row * COLUMNS + column) * CELL_BYTES;
        if (!whole && previous && !changed(previous, cells, at)) continue;
        // A two-column character is drawn from its lead cell, over both.
        if (cells[at + 2] === 3 && column > 0) this.drawCell(cells, row, column - 1);
        else this.drawCell(cells, row, column);
        if (cells[at + 2] === 1 || cells[at + 2] === 2) ++column;
      }
    }
  }

  drawCell(cells, row, column) {
    const g = this.context;
    const w = this.cellWidth;
    const h = w * 2;
    const at = (row * COLUMNS + column) * CELL_BYTES;
    const kind = cells[at + 2];
    const look = cells[at + 3];
    const point = cells[at + 4] | (cells[at + 5] << 8) | (cells[at + 6] << 16) | (cells[at + 7] << 24);
    const span = kind === 1 || kind === 2 ? 2 : 1;
    const x = column * w;
    const y = row * h;
    const colour = colourOf(look);
    const blink = (look & 0x10) !== 0;
    const reverse = (look & 0x20) !== 0;
    const underline = (look & 0x40) !== 0;
    if (blink) this.hasBlink = true;
    g.fillStyle = reverse ? colour : '#000';
    g.fillRect(x, y, w * span, h);
    if (kind === 3 || (blink && !this.blinkOn)) return;
    g.fillStyle = reverse ? '#000' : colour;
    this.glyph(point, x, y, kind === 2 ? w : w * span, h);
    if (underline) {
      const thickness = Math.max(1, Math.round(h / 16));
      g.fillStyle = colour;
      g.fillRect(x, y + h - thickness, w * span, thickness);
    }
  }

  glyph(point, x, y, width, height) {
    const g = this.context;
    if (point === 0 || point === 0x20) return;
    const line = Math.max(1, Math.round(width / 8));
    const arms = BOX[point];
    if (arms) {
      const cx = x + Math.floor((width - line) / 2);
      const cy = y + Math.floor((height - line) / 2);
      if (arms[0]) g.fillRect(cx, y, line, cy - y + line);
      if (arms[1]) g.fillRect(cx, cy, line, y + height - cy);
      if (arms[2]) g.fillRect(x, cy, cx - x + line, line);
      if (arms[3]) g.fillRect(cx, cy, x + width - cx, line);
      return;
    }
    if (point >= 0x2581 && point <= 0x2588) {  // lower eighths
      const part = Math.round((height * (point - 0x2580)) / 8);
      g.fillRect(x, y + height - part, width, part);
      return;
    }
    if (point >= 0x2589 && point <= 0x258f) {  // left eighths
      g.fillRect(x, y, Math.round((width * (0x2590 - point)) / 8), height);
      return;
    }
    if (point === 0x2594) {
      g.fillRect(x, y, width, Math.round(height / 8));
      return;
    }
    if (point === 0x2595) {
      g.fillRect(x + width - Math.round(width / 8), y, Math.round(width / 8), height);
      return;
    }
    g.save();
    g.beginPath();
    g.rect(x, y, width, height);
    g.clip();
    g.fillText(String.fromCodePoint(point), x + width / 2, y + height / 2, width);
    g.restore();
  }
}
