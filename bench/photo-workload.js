'use strict';
// The page-side part of the photo benchmark, as functions that any page running Brassnote can
// evaluate (Chromium through Playwright, WebKitGTK in the real program through the test host).

// Makes a camera-like 4032 x 3024 JPEG of 4 to 6 MB: a scene of gradients and shapes with fine
// detail, under per-pixel sensor noise, encoded at the quality that lands it in that range.
// Yields its bytes as Base64.
async function makeCameraPhoto() {
  const width = 4032;
  const height = 3024;
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext('2d');
  let seed = 20240611;
  const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  const sky = ctx.createLinearGradient(0, 0, 0, height);
  sky.addColorStop(0, '#5d7fa3');
  sky.addColorStop(0.55, '#c9d4da');
  sky.addColorStop(0.56, '#6b5a3e');
  sky.addColorStop(1, '#3b3226');
  ctx.fillStyle = sky;
  ctx.fillRect(0, 0, width, height);
  for (let i = 0; i < 3000; i++) {
    ctx.fillStyle = `hsla(${Math.floor(random() * 360)}, ${20 + random() * 50}%, ${20 + random() * 60}%, ${0.3 + random() * 0.7})`;
    const x = random() * width, y = random() * height, r = 4 + random() * 120;
    if (i % 3 === 0) ctx.fillRect(x, y, r * 2, r * 0.7);
    else {
      ctx.beginPath();
      ctx.arc(x, y, r, 0, Math.PI * 2);
      ctx.fill();
    }
  }
  ctx.strokeStyle = 'rgba(20, 20, 20, 0.6)';
  for (let i = 0; i < 4000; i++) {  // fine lines: grass, text, edges
    ctx.lineWidth = 0.5 + random() * 2;
    ctx.beginPath();
    const x = random() * width, y = random() * height;
    ctx.moveTo(x, y);
    ctx.lineTo(x + (random() - 0.5) * 60, y + (random() - 0.5) * 60);
    ctx.stroke();
  }
  const image = ctx.getImageData(0, 0, width, height);
  const data = image.data;
  for (let i = 0; i < data.length; i += 4) {
    const grain = (random() + random() - 1) * 36;
    data[i] += grain + (random() - 0.5) * 10;
    data[i + 1] += grain + (random() - 0.5) * 10;
    data[i + 2] += grain + (random() - 0.5) * 10;
  }
  ctx.putImageData(image, 0, 0);
  let quality = 0.92;
  let blob;
  for (let step = 0; step < 8; step++) {
    blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/jpeg', quality));
    const mb = blob.size / 1e6;
    if (mb >= 4.2 && mb <= 5.8) break;
    quality = Math.min(0.99, Math.max(0.5, quality + (mb < 4.2 ? 0.03 : -0.03)));
  }
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

// Times adding the photo (given as Base64) through the firearm dialog's upload path against the
// floor of decoding it, drawing it at 1200 x 900 and encoding that once on the page, and watches
// the main thread while six such photos are added: the longest time between two turns of a timer
// loop (the least of three rounds), with the worker and on the page's own path (one round),
// beside the same loop's longest gap when idle.
// Each photo is a fresh File, so that no run profits from a picture decoded by an earlier one.
// Result: { addMs, floorMs, bytes, six: { ms, longestMs }, sixOnPage: { ms, longestMs }, idleLongestMs }.
async function photoWorkload({ base64, runs }) {
  const raw = atob(base64);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
  let made = 0;
  const fresh = () => new File([bytes], `camera${made++}.jpg`, { type: 'image/jpeg' });
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  const add = async (files) => {
    showAddFirearmModal();
    const start = performance.now();
    await handleFirearmImageUpload({ target: { files, value: 'camera.jpg' } });
    const ms = performance.now() - start;
    if (tempFirearmImages.length !== files.length || tempFirearmImages.some((p) => p.indexOf('data:image/jpeg') !== 0)) {
      throw new Error('photos not added');
    }
    closeModal('addFirearmModal');
    return ms;
  };

  // The floor takes whichever way of decoding is quickest here: an image element on an object
  // URL drawn once loaded (way 0, most runs), after an explicit decode (way 1) or a bitmap made
  // from the file (way 2), the last two tried once each.
  const floorOnce = async (file, way) => {
    const start = performance.now();
    let picture;
    let url = null;
    if (way === 2) {
      picture = await createImageBitmap(file);
    } else {
      url = URL.createObjectURL(file);
      picture = new Image();
      const loaded = new Promise((resolve, reject) => { picture.onload = resolve; picture.onerror = reject; });
      picture.src = url;
      await (way === 0 ? loaded : picture.decode());
    }
    const canvas = document.createElement('canvas');
    canvas.width = 1200;
    canvas.height = 900;
    const ctx = canvas.getContext('2d');
    ctx.imageSmoothingQuality = 'high';
    ctx.drawImage(picture, 0, 0, 1200, 900);
    const encoded = canvas.toDataURL('image/jpeg', 0.8);
    const ms = performance.now() - start;
    if (url) URL.revokeObjectURL(url);
    if (encoded.length < 1000) throw new Error('floor produced no picture');
    return ms;
  };

  // The longest time between two turns of a timer loop while `work` runs, and where the engine
  // reports them (Chromium), the longest task it saw.
  const watched = async (work) => {
    let last = performance.now();
    let longest = 0;
    let on = true;
    const tick = () => {
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
      if (on) setTimeout(tick, 0);
    };
    let longestTask = null;
    let observer = null;
    if (typeof PerformanceObserver === 'function' && (PerformanceObserver.supportedEntryTypes || []).includes('longtask')) {
      longestTask = 0;  // tasks under 50 ms are not reported
      observer = new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) longestTask = Math.max(longestTask, entry.duration);
      });
      observer.observe({ type: 'longtask' });
    }
    setTimeout(tick, 0);
    const ms = await work();
    on = false;
    await pause(20);
    if (observer) observer.disconnect();
    return { ms, longestMs: longest, longestTaskMs: longestTask };
  };

  await add([fresh()]);  // starts the worker
  await floorOnce(fresh(), 0);
  const real = [];
  const floor = [];
  for (let run = 0; run < runs; run++) {
    real.push(await add([fresh()]));
    floor.push(await floorOnce(fresh(), run < runs - 2 ? 0 : run - (runs - 3)));
  }
  // Other work on a busy machine only ever lengthens a gap, so the smallest of a few rounds'
  // longest gaps is the page's own; the idle watch, as long as a round, shows the machine's share.
  // The files are made before the watch: a file made from memory is copied whole by the engine,
  // where a chosen one is read from disk.
  const sixFiles = () => [fresh(), fresh(), fresh(), fresh(), fresh(), fresh()];
  const rounds = [];
  const idle = [];
  for (let round = 0; round < 3; round++) {
    const files = sixFiles();
    await pause(200);
    rounds.push(await watched(() => add(files)));
    idle.push(await watched(() => pause(rounds[round].ms)));
  }
  const worker = window.Worker;
  window.Worker = undefined;  // the page's own path, as where no worker is to be had
  let sixOnPage;
  try {
    const files = sixFiles();
    await pause(200);
    sixOnPage = await watched(() => add(files));
  } finally {
    window.Worker = worker;
  }
  const least = (list) => list.reduce((a, b) => (b.longestMs < a.longestMs ? b : a));
  return {
    addMs: Math.min(...real), floorMs: Math.min(...floor), bytes: bytes.length,
    six: least(rounds), sixOnPage, idleLongestMs: least(idle).longestMs,
  };
}

module.exports = { makeCameraPhoto, photoWorkload };
