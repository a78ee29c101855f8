// The target analyzer's redraw in the real program (WebKitGTK, through the test host): a tap and a
// wheel turn on a 1200 x 1200 photo with 50 marked holes, each to its drawing in the next frame.
// Figures: the length of the frame that shows the change against the 16.7 ms frame and against
// the floor of a frame that shows the smallest change the dialog can have (one short text); and
// the script work of one change (its handler plus the drawing in the next frame).
//   node bench/analyzer.bench.js     (BRASSNOTE_BUILD: the build folder, default build/)
const { Environment, median } = require('./desktop-workload.js');

const RUNS = 20;
const FRAME_MS = 1000 / 60;

// Runs in the page: opens the analyzer on a generated photo, marks 50 holes, then measures.
const workloadSource = `async function (runs) {
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  // A photo-like 1200 x 1200 JPEG: a gradient with many coloured patches.
  const source = document.createElement('canvas');
  source.width = 1200;
  source.height = 1200;
  const sx = source.getContext('2d');
  const gradient = sx.createLinearGradient(0, 0, 1200, 1200);
  gradient.addColorStop(0, '#e8e2d0');
  gradient.addColorStop(1, '#9a8f7a');
  sx.fillStyle = gradient;
  sx.fillRect(0, 0, 1200, 1200);
  for (let i = 0; i < 3000; i++) {
    sx.fillStyle = 'hsl(' + ((i * 37) % 360) + ', 40%, ' + (30 + (i % 50)) + '%)';
    sx.fillRect((i * 7919) % 1200, (i * 104729) % 1200, 4 + (i % 30), 4 + (i % 20));
  }
  const photo = source.toDataURL('image/jpeg', 0.8);

  showAddSessionModal();
  tempSessionImages.push({ image: photo, analysis: null });
  renderSessionImagePreview();
  openTargetAnalyzer(0);
  const canvas = document.getElementById('analyzerCanvas');
  while (!(analyzerView.photo() && canvas.width === 1200)) await pause(20);
  addAnalyzerPoint(100, 100);
  addAnalyzerPoint(500, 100);
  confirmCalibration(4);
  for (let i = 0; i < 50; i++) {
    addAnalyzerPoint(600 + Math.cos(i) * 25 * (i % 9), 600 + Math.sin(i * 1.3) * 25 * (i % 7));
  }
  for (let i = 0; i < 10; i++) await frame();

  // One change made between two frames: the script work it causes (its handler, then the
  // animation-frame callbacks up to the drawing), and the length of the frame that draws it.
  // Callbacks run in the order they were asked for, so 'first' runs before the drawing and
  // 'after' right after it. The change waits for a task after the frame: made in the frame's own
  // callbacks, it would be shown by that frame and not by the one measured.
  async function measure(change) {
    await frame();
    await pause(0);
    let first, frameStart;
    requestAnimationFrame((ts) => { frameStart = ts; first = performance.now(); });
    const t0 = performance.now();
    change();
    const handler = performance.now() - t0;
    return new Promise((resolve) => requestAnimationFrame(() => {
      const drawn = performance.now();
      requestAnimationFrame((next) => resolve({ work: handler + (drawn - first), frame: next - frameStart }));
    }));
  }

  const rect = () => canvas.getBoundingClientRect();
  const tap = () => {
    const r = rect();
    canvas.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true,
      clientX: r.left + r.width * 0.3, clientY: r.top + r.height * 0.3 }));
  };
  let wheelTurn = 0;
  const wheel = () => {
    const r = rect();
    canvas.dispatchEvent(new WheelEvent('wheel', { bubbles: true, cancelable: true,
      deltaY: wheelTurn++ % 2 ? 100 : -100, clientX: r.left + r.width / 2, clientY: r.top + r.height / 2 }));
  };
  let shift = 0;
  const move = () => { analyzerState.panX = (shift++ % 2) * 3; applyAnalyzerTransform(); };
  let textTurn = 0;
  const text = () => { document.getElementById('analyzerZoomLevel').textContent = textTurn++ % 2 ? '100%' : '101%'; };
  const results = { tap: [], wheel: [], text: [], idle: [], move: [], decode: [] };
  for (let i = 0; i < runs; i++) {
    results.tap.push(await measure(tap));
    removeLastHole();
    await frame();
    results.wheel.push(await measure(wheel));
    results.text.push(await measure(text));
    results.idle.push(await measure(() => {}));
    results.move.push(await measure(move));
  }
  // What a redraw costs when it decodes the photo anew, as a plain reading would do.
  const scratch = document.createElement('canvas');
  scratch.width = 1200;
  scratch.height = 1200;
  for (let i = 0; i < 10; i++) {
    const t0 = performance.now();
    const img = new Image();
    img.src = photo;
    await img.decode();
    scratch.getContext('2d').drawImage(img, 0, 0);
    results.decode.push(performance.now() - t0);
  }
  results.holes = analyzerState.holes.length;
  results.zoom = analyzerState.zoom;
  return results;
}`;

const fmt = (x) => x.toFixed(2);
const worst = (values) => Math.max(...values);

async function main() {
  const env = await Environment.start();
  try {
    const r = await env.runInPage(`() => (${workloadSource})(${RUNS})`);
    const floorFrame = median(r.text.map((m) => m.frame));
    console.log(`target analyzer redraw in the real program (WebKitGTK), 1200 x 1200 photo, ${r.holes} holes, ${RUNS} runs:`);
    for (const name of ['tap', 'wheel']) {
      const frames = r[name].map((m) => m.frame);
      const work = r[name].map((m) => m.work);
      console.log(`  ${name}: the frame that draws it ${fmt(median(frames))} ms (worst ${fmt(worst(frames))}); ` +
        `floor ${fmt(floorFrame)} ms (a frame that changes one short text), ratio ${fmt(median(frames) / floorFrame)}; ` +
        `one frame is ${fmt(FRAME_MS)} ms, ratio ${fmt(median(frames) / FRAME_MS)} (target <= 1)`);
      console.log(`  ${name}: script work ${fmt(median(work))} ms (worst ${fmt(worst(work))}), ` +
        `vs one frame ratio ${fmt(median(work) / FRAME_MS)}`);
    }
    console.log(`  an idle frame ${fmt(median(r.idle.map((m) => m.frame)))} ms; ` +
      `a frame that only moves the photo ${fmt(median(r.move.map((m) => m.frame)))} ms`);
    console.log(`  decoding the photo anew and drawing it (what keeping it decoded saves): ${fmt(median(r.decode))} ms`);
  } finally {
    await env.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
