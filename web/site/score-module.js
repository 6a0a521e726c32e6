// The module's C API as the page uses it: a score in, its sound in chunks
// and its screens (80 x 25 cells of eight bytes) out.
export const CELL_BYTES = 8;
export const SCREEN_BYTES = 80 * 25 * CELL_BYTES;

export class ScoreModule {
  static async create() {
    return new ScoreModule(await globalThis.createKivro());
  }

  constructor(module) {
    this.m = module;
  }

  // Plays the score in virtual time at `rate`; returns the exit code.
  load(bytes, name, rate) {
    const nameBytes = new TextEncoder().encode(name);
    const at = this.m._kivro_inbox(bytes.length + nameBytes.length);
    this.m.HEAPU8.set(bytes, at);
    this.m.HEAPU8.set(nameBytes, at + bytes.length);
    return this.m._kivro_load(rate, bytes.length);
  }

  // ESC (or another key) or a break (Ctrl-C) at score frame `frame`.
  interruptWithKey(frame, key = 27) { return this.m._kivro_interrupt(0, frame, key); }
  interruptWithBreak(frame) { return this.m._kivro_interrupt(1, frame, 0); }

  endFrame() { return this.m._kivro_end_frame(); }
  exitCode() { return this.m._kivro_exit_code(); }
  renderedFrames() { return this.m._kivro_rendered_frames(); }

  // The next `frames` samples, as a Float32Array of their own.
  render(frames) {
    const at = this.m._kivro_render(frames) >> 2;
    return this.m.HEAPF32.slice(at, at + frames);
  }

  // kivro-export's output of the score for its option words `options`:
  // { ok, bytes, fileName, message }.
  exportScore(bytes, name, options) {
    const encoder = new TextEncoder();
    const nameBytes = encoder.encode(name);
    const words = options.map((word) => encoder.encode(`${word}\0`));
    const size = bytes.length + nameBytes.length + words.reduce((sum, word) => sum + word.length, 0);
    const at = this.m._kivro_inbox(size);
    this.m.HEAPU8.set(bytes, at);
    this.m.HEAPU8.set(nameBytes, at + bytes.length);
    let next = at + bytes.length + nameBytes.length;
    for (const word of words) {
      this.m.HEAPU8.set(word, next);
      next += word.length;
    }
    const ok = this.m._kivro_export(bytes.length, nameBytes.length) === 1;
    const out = this.m._kivro_export_bytes();
    return {
      ok,
      bytes: this.m.HEAPU8.slice(out, out + this.m._kivro_export_size()),
      fileName: this.text(this.m._kivro_export_name()),
      message: this.text(this.m._kivro_export_message()),
    };
  }

  text(address) {
    let end = address;
    while (this.m.HEAPU8[end] !== 0) ++end;
    return new TextDecoder().decode(this.m.HEAPU8.subarray(address, end));
  }

  screenCount() { return this.m._kivro_screen_count(); }
  screenFrame(index) { return this.m._kivro_screen_frame(index); }
  screenCells(index) {
    const at = this.m._kivro_screen_cells(index);
    return this.m.HEAPU8.slice(at, at + SCREEN_BYTES);
  }
}
