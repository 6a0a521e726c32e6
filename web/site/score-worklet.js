// The audio thread's side: plays the score's samples in the order they are
// posted, at the context's rate, and tells the page which score frame went
// out at which context frame (the page's clock for the screen).
class ScoreFeed extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.offset = 0;       // into chunks[0]
    this.played = 0;       // score frames output so far
    this.endFrame = Infinity;
    this.blocks = 0;
    this.wasShort = true;
    this.port.onmessage = (event) => {
      const message = event.data;
      if (message.chunk) this.chunks.push(message.chunk);
      if (message.endFrame !== undefined) this.endFrame = message.endFrame;
      if (message.sync !== undefined) this.port.postMessage({ synced: message.sync });
      if (message.cut) {
        this.chunks = [];
        this.endFrame = this.played;
        this.cut = true;
      }
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    if (this.cut) {
      // Nothing more will play: a last report, and the node may be let go.
      out.fill(0);
      this.port.postMessage({
        scoreFrame: this.played, contextFrame: currentFrame, filled: 0, played: this.played, ended: true,
      });
      return false;
    }
    const startFrame = this.played;
    let i = 0;
    while (i < out.length && this.chunks.length > 0 && this.played < this.endFrame) {
      const chunk = this.chunks[0];
      const count = Math.min(out.length - i, chunk.length - this.offset, this.endFrame - this.played);
      out.set(chunk.subarray(this.offset, this.offset + count), i);
      i += count;
      this.offset += count;
      this.played += count;
      if (this.offset === chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    out.fill(0, i);
    // Which score frame the block began with, at which context frame; a block
    // short of samples (the page fell behind) and the one after it are told
    // at once, since the score then goes on at another context frame.
    const short = i < out.length;
    if (++this.blocks % 4 === 0 || short || this.wasShort || startFrame === 0) {
      this.port.postMessage({
        scoreFrame: startFrame, contextFrame: currentFrame, filled: i,
        played: this.played, ended: this.played >= this.endFrame,
      });
    }
    this.wasShort = short;
    return true;
  }
}

registerProcessor('score-feed', ScoreFeed);
