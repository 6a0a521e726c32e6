// Plays a score: its sound through an AudioWorklet fed a little ahead, its
// screens shown by the audio clock. A screen belongs to a score frame and is
// drawn in the first display frame in which that score frame is heard
// (getOutputTimestamp: which context time the device plays at which
// performance time; the worklet: which score frame went out at which
// context frame).
const AHEAD_SECONDS = 0.5;  // sound rendered and queued ahead of the ear
const CHUNK_FRAMES = 4096;

export class ScorePlayer {
  // `draw(cells)` shows a screen, `status(text)` says where the sound is.
  constructor(module, draw, status) {
    this.module = module;
    this.draw = draw;
    this.status = status;
    this.context = null;
    this.node = null;
    this.state = 'idle';
    this.stats = null;
  }

  // The audio context and its worklet, made when the page opens (a browser
  // that wants a gesture keeps the context suspended until Play).
  prepare() {
    if (!this.context) {
      this.context = new AudioContext();
      this.worklet = this.context.audioWorklet.addModule('score-worklet.js');
    }
    return this.worklet;
  }

  async ensureContext() {
    await this.prepare();
    if (this.context.state !== 'running') await this.context.resume();
    return this.context;
  }

  async play(bytes, name) {
    this.timing = { requested: performance.now() };
    const context = await this.ensureContext();
    if (this.node) this.node.port.postMessage({ cut: true });
    this.halt();
    this.rate = context.sampleRate;
    this.module.load(bytes, name, this.rate);
    this.endFrame = this.module.endFrame();
    this.screenCount = this.module.screenCount();
    this.shown = -1;
    this.posted = 0;
    this.played = 0;
    this.anchor = null;
    this.workletEnded = false;
    this.endedBy = null;
    this.stats = { screens: 0, worstLateMs: -Infinity, earliestMs: Infinity, late: [], frameIntervals: [] };
    this.lastFrameTime = null;
    const node = new AudioWorkletNode(context, 'score-feed', { numberOfInputs: 0, outputChannelCount: [1] });
    this.node = node;
    // Only the newest score's node is heard: an older one's reports would be
    // taken for this score's frames.
    this.listened = node;
    node.port.onmessage = (event) => {
      if (this.listened === node) this.heardReport(event.data);
    };
    this.node.connect(context.destination);
    this.feed();
    this.feeder = setInterval(() => this.feed(), 20);
    this.setState('playing');
    const tick = (time) => {
      if (this.state !== 'playing') return;
      this.showHeard(time);
      this.raf = requestAnimationFrame(tick);
    };
    this.raf = requestAnimationFrame(tick);
  }

  heardReport(report) {
    if (report.synced !== undefined) return;
    this.played = report.played;
    this.workletEnded = report.ended;
    if (report.filled <= 0) return;
    const first = !this.anchor;
    this.anchor = { scoreFrame: report.scoreFrame, contextFrame: report.contextFrame };
    const now = performance.now();
    if (first) this.timing.firstSoundHeard = this.heardTimeOf(0, now);
  }

  feed() {
    if (!this.node) return;
    const limit = Math.min(this.endFrame, this.played + AHEAD_SECONDS * this.rate);
    while (this.posted < limit) {
      const frames = Math.min(CHUNK_FRAMES, this.endFrame - this.posted);
      const chunk = this.module.render(frames);
      this.node.port.postMessage({ chunk }, [chunk.buffer]);
      this.posted += frames;
    }
  }

  // The context time the device plays at performance time `time` (ms).
  contextTimeAt(time) {
    const stamp = this.context.getOutputTimestamp();
    if (!stamp.performanceTime) return this.context.currentTime - (this.context.outputLatency || 0);
    return stamp.contextTime + (time - stamp.performanceTime) / 1000;
  }

  // The score frame heard at performance time `time`, or -1 before the sound.
  heardFrameAt(time) {
    if (!this.anchor) return -1;
    return this.anchor.scoreFrame + (this.contextTimeAt(time) * this.rate - this.anchor.contextFrame);
  }

  // When score frame `frame` is heard, as performance time (ms).
  heardTimeOf(frame, time) {
    const contextTime = (this.anchor.contextFrame + frame - this.anchor.scoreFrame) / this.rate;
    return time + (contextTime - this.contextTimeAt(time)) * 1000;
  }

  showHeard(time) {
    const interval = this.lastFrameTime === null ? Infinity : time - this.lastFrameTime;
    if (this.lastFrameTime !== null) this.stats.frameIntervals.push(interval);
    this.lastFrameTime = time;
    this.feed();
    const heard = this.heardFrameAt(time);
    if (heard < 0) return;
    let next = this.shown;
    while (next + 1 < this.screenCount && this.module.screenFrame(next + 1) <= heard) {
      ++next;
      const lateMs = time - this.heardTimeOf(this.module.screenFrame(next), time);
      this.stats.screens += 1;
      this.stats.worstLateMs = Math.max(this.stats.worstLateMs, lateMs);
      this.stats.earliestMs = Math.min(this.stats.earliestMs, lateMs);
      this.stats.late.push({ lateMs, frameMs: interval });
    }
    if (next !== this.shown) {
      this.shown = next;
      this.draw(this.module.screenCells(next));
    }
    if (heard >= this.endFrame && this.shown === this.screenCount - 1) this.finish();
  }

  finish() {
    this.halt();
    this.setState(this.endedBy ? 'stopped' : 'ended');
  }

  // ESC or the Stop button: the player ends at its next note, as in the
  // terminal; the sound and the screens go on to there.
  stop() {
    if (this.state !== 'playing') return;
    const heard = Math.max(0, Math.ceil(this.heardFrameAt(performance.now())));
    this.interrupt(() => this.module.interruptWithKey(heard), heard);
    this.node.port.postMessage({ endFrame: this.endFrame });
  }

  // Ctrl-C: the sound stops at once, the screen the break leaves is shown.
  break() {
    if (this.state !== 'playing') return;
    const heard = Math.max(0, Math.ceil(this.heardFrameAt(performance.now())));
    this.interrupt(() => this.module.interruptWithBreak(heard), heard);
    this.node.port.postMessage({ cut: true });
    this.shown = this.screenCount - 1;
    this.draw(this.module.screenCells(this.shown));
    this.finish();
  }

  interrupt(run, heard) {
    this.endedBy = { heardFrame: heard };
    run();
    this.endFrame = this.module.endFrame();
    this.screenCount = this.module.screenCount();
    this.shown = Math.min(this.shown, this.screenCount - 1);
    this.endedBy.endFrame = this.endFrame;
  }

  halt() {
    if (this.raf) cancelAnimationFrame(this.raf);
    if (this.feeder) clearInterval(this.feeder);
    this.raf = null;
    this.feeder = null;
    if (this.node) {
      const node = this.node;
      this.node = null;
      // Its last queued samples may still be going out; then it is cut, so
      // its processor ends.
      setTimeout(() => {
        node.port.postMessage({ cut: true });
        node.disconnect();
      }, 1000 * AHEAD_SECONDS + 200);
    }
  }

  setState(state) {
    this.state = state;
    this.status(state);
  }
}
