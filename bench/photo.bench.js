// Adding one 4032 x 3024 JPEG through the upload path (read, decode, reduce, encode, append to
// the dialog's buffer) against the floor: decoding the same file, drawing it at 1200 x 900 and
// encoding it once, with the same web APIs in the same page. Prints the best of a few runs each.
//   node bench/photo.bench.js        (BRASSNOTE_PAGE: the assembled page, build/page/index.html)
const path = require('node:path');
const { setup } = require(path.join(__dirname, '../tests/browser/harness'));

const RUNS = 9;
const TARGET = 1.3;

async function main() {
  const env = await setup();
  try {
    const { page } = await env.openApp({ data: { firearms: [], loads: [], sessions: [], inventory: {}, analysis: {}, settings: {} } });
    // Distinct photo-like files, so that no run profits from a decoded picture kept by an earlier one.
    await page.evaluate(async (count) => {
      window.benchFiles = [];
      for (let n = 0; n < count; n++) {
        const canvas = document.createElement('canvas');
        canvas.width = 4032;
        canvas.height = 3024;
        const ctx = canvas.getContext('2d');
        const gradient = ctx.createLinearGradient(0, 0, 4032, 3024);
        gradient.addColorStop(0, '#2a4d69');
        gradient.addColorStop(1, '#e7d8b1');
        ctx.fillStyle = gradient;
        ctx.fillRect(0, 0, 4032, 3024);
        for (let i = 0; i < 4000; i++) {
          ctx.fillStyle = `hsl(${(i * 37 + n * 11) % 360}, 60%, ${30 + (i % 40)}%)`;
          ctx.fillRect((i * 7919) % 4032, (i * 104729 + n * 13) % 3024, 20 + (i % 90), 20 + (i % 70));
        }
        const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/jpeg', 0.92));
        window.benchFiles.push(new File([blob], `photo${n}.jpg`, { type: 'image/jpeg' }));
      }
    }, 2 * RUNS);

    const real = [];
    const floor = [];
    for (let run = 0; run < RUNS; run++) {
      real.push(await page.evaluate(async (n) => {
        showAddFirearmModal();
        const input = { files: [window.benchFiles[n]], value: 'photo.jpg' };
        const start = performance.now();
        await handleFirearmImageUpload({ target: input });
        const elapsed = performance.now() - start;
        if (tempFirearmImages.length !== 1 || tempFirearmImages[0].indexOf('data:image/jpeg') !== 0) throw new Error('photo not added');
        closeModal('addFirearmModal');
        return elapsed;
      }, 2 * run));
      // The floor takes whichever way of decoding is quickest here: an image element on an
      // object URL drawn once loaded (way 0, every run), after an explicit decode (way 1) or a
      // bitmap made from the file (way 2), the last two tried once each.
      floor.push(await page.evaluate(async ([n, way]) => {
        const file = window.benchFiles[n];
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
        const elapsed = performance.now() - start;
        if (url) URL.revokeObjectURL(url);
        if (encoded.length < 1000) throw new Error('floor produced no picture');
        return elapsed;
      }, [2 * run + 1, run < RUNS - 2 ? 0 : run - (RUNS - 3)]));
    }
    const best = (list) => Math.min(...list);
    const ratio = best(real) / best(floor);
    console.log(`add photo 4032x3024: ${best(real).toFixed(0)} ms, floor ${best(floor).toFixed(0)} ms, ` +
      `ratio ${ratio.toFixed(2)} (target <= ${TARGET})`);
  } finally {
    await env.close();
  }
}

main().catch((error) => { console.error(error); process.exitCode = 1; });
