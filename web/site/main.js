// The page: a score from the demo list, the file picker, a drop or
// ?score=NAME (same origin only), played on the first click.
import { ScoreModule, SCREEN_BYTES } from './score-module.js';
import { ScorePlayer } from './score-player.js';
import { ScreenCanvas } from './screen-canvas.js';

const $ = (id) => document.getElementById(id);
const screen = new ScreenCanvas($('screen'));
const module = await ScoreModule.create();
const player = new ScorePlayer(module, (cells) => screen.draw(cells), (state) => {
  $('status').textContent = state;
});
let score = null;  // { bytes, name }
player.prepare().catch(report);

function fitScreen() {
  const box = $('screen-box');
  screen.fit(box.clientWidth, box.clientHeight);
}
window.addEventListener('resize', fitScreen);
fitScreen();
screen.draw(new Uint8Array(SCREEN_BYTES));
// Blinking cells need redrawing while nothing else changes.
setInterval(() => { if (screen.hasBlink && screen.cells) screen.draw(screen.cells, { whole: true }); }, 133);

function choose(bytes, name) {
  score = { bytes, name };
  $('score-name').textContent = name;
}

async function fetchScore(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

function nameOf(url) {
  return decodeURIComponent(new URL(url, location.href).pathname.split('/').pop());
}

async function chooseUrl(url) {
  const resolved = new URL(url, location.href);
  if (resolved.origin !== location.origin) throw new Error('only scores of this site are opened');
  choose(await fetchScore(resolved.href), nameOf(resolved.href));
  const demo = [...$('demos').options].find((option) => new URL(option.value, location.href).href === resolved.href);
  $('demos').value = demo ? demo.value : '';
}

async function chooseFile(file) {
  choose(new Uint8Array(await file.arrayBuffer()), file.name);
}

async function play() {
  if (!score) await chooseUrl($('demos').value);
  await player.play(score.bytes, score.name);
}

function report(error) {
  $('status').textContent = `error: ${error.message}`;
}

// kivro-export's output, made in the module, saved as a download.
function exportScore(extension) {
  const base = score.name.replace(/\.[^.]*$/, '');
  const options = extension === '.txt' ? ['--events', '-o', `${base}.txt`] : ['-o', `${base}${extension}`];
  const result = module.exportScore(score.bytes, score.name, options);
  if (!result.ok) throw new Error(result.message.trim() || 'the export failed');
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([result.bytes]));
  link.download = result.fileName;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}
for (const button of document.querySelectorAll('[data-export]')) {
  button.addEventListener('click', () => {
    try {
      if (score) exportScore(button.dataset.export);
    } catch (error) {
      report(error);
    }
  });
}

$('demos').addEventListener('change', () => chooseUrl($('demos').value).catch(report));
$('file').addEventListener('change', () => {
  if ($('file').files.length) chooseFile($('file').files[0]).catch(report);
});
$('play').addEventListener('click', () => play().catch(report));
$('stop').addEventListener('click', () => player.stop());
document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape') {
    player.stop();
  } else if (event.ctrlKey && (event.key === 'c' || event.key === 'C') && player.state === 'playing') {
    event.preventDefault();
    player.break();
  }
});
const zone = $('drop-zone');
zone.addEventListener('dragover', (event) => {
  event.preventDefault();
  zone.classList.add('dragging');
});
zone.addEventListener('dragleave', () => zone.classList.remove('dragging'));
zone.addEventListener('drop', (event) => {
  event.preventDefault();
  zone.classList.remove('dragging');
  if (event.dataTransfer.files.length) chooseFile(event.dataTransfer.files[0]).then(play).catch(report);
});

const asked = new URLSearchParams(location.search).get('score');
if (asked) {
  chooseUrl(asked).then(() => {
    $('status').textContent = 'click Play';
  }).catch(report);
} else {
  chooseUrl($('demos').value).catch(report);
}

// What the browser tests look at.
window.kivroPage = { module, player, screen, choose, chooseUrl, play, get score() { return score; } };
document.body.dataset.ready = 'yes';
