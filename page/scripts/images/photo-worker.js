// Reducing chosen photo files off the page's main thread: a worker decodes, scales and encodes
// each one as resizeImage does on the page (same size rule, black under transparency, JPEG at
// the same quality), so that the window keeps answering meanwhile. Where the engine offers no
// such worker, or the worker cannot take a file, the page's own path does the work.
/* exported reducePhotoFile */
/* global PHOTO_JPEG_QUALITY, drawReducedPhoto, resizeImage, scaledSize */

(function () {

// The worker's whole program. It runs in the worker, not here: its source text is what is
// sent, together with those of scaledSize and drawReducedPhoto, so it may name nothing else
// of the page.
function photoWorkerProgram() {
  var able = typeof OffscreenCanvas === 'function' && typeof createImageBitmap === 'function' &&
    typeof self.FileReaderSync === 'function' && typeof OffscreenCanvas.prototype.convertToBlob === 'function';

  async function reduce(job) {
    // Camera orientation is applied, as the page's image decoder does.
    var bitmap = await createImageBitmap(job.file, { imageOrientation: 'from-image' });
    try {
      if (!(bitmap.width > 0 && bitmap.height > 0)) throw new Error('The image has no size');
      var size = scaledSize(bitmap.width, bitmap.height, job.maxWidth, job.maxHeight);
      var canvas = new OffscreenCanvas(size.width, size.height);
      drawReducedPhoto(canvas.getContext('2d'), bitmap, size);
      var blob = await canvas.convertToBlob({ type: 'image/jpeg', quality: job.quality });
      if (blob.type !== 'image/jpeg') throw new Error('The image could not be encoded as JPEG');
      return new self.FileReaderSync().readAsDataURL(blob);
    } finally {
      bitmap.close();
    }
  }

  self.onmessage = function (event) {
    var job = event.data;
    if (!able) {
      self.postMessage({ id: job.id, unable: true });
      return;
    }
    reduce(job).then(function (photo) {
      self.postMessage({ id: job.id, photo: photo });
    }, function (error) {
      self.postMessage({ id: job.id, error: String((error && error.message) || error) });
    });
  };
}

var worker = null;
var workerUnusable = false;
var pending = new Map();  // job id -> { resolve, reject }
var nextJobId = 1;

// A failure that says nothing about the file: the page's own path is tried instead.
function unusable(reason) {
  var error = new Error(reason);
  error.workerUnusable = true;
  return error;
}

function giveUpOnWorker(reason) {
  workerUnusable = true;
  if (worker) worker.terminate();
  worker = null;
  pending.forEach(function (job) { job.reject(unusable(reason)); });
  pending.clear();
}

function startWorker() {
  var source = [scaledSize, drawReducedPhoto].join('\n') + '\n(' + photoWorkerProgram.toString() + ')();\n';
  var address = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
  try {
    worker = new Worker(address);
  } finally {
    URL.revokeObjectURL(address);
  }
  worker.onmessage = function (event) {
    var answer = event.data;
    var job = pending.get(answer.id);
    if (!job) return;
    pending.delete(answer.id);
    if (answer.unable) {
      job.reject(unusable('This engine cannot reduce photos in a worker'));
      giveUpOnWorker('This engine cannot reduce photos in a worker');
    } else if (answer.error !== undefined) job.reject(new Error(answer.error));
    else job.resolve(answer.photo);
  };
  // The script did not load or crashed: no answer will come for the jobs sent.
  worker.onerror = function () { giveUpOnWorker('The photo worker stopped'); };
}

function reduceInWorker(file) {
  if (workerUnusable || typeof Worker !== 'function') return Promise.reject(unusable('No photo worker here'));
  try {
    if (!worker) startWorker();
  } catch (error) {
    giveUpOnWorker('The photo worker could not start');
    return Promise.reject(unusable('The photo worker could not start'));
  }
  return new Promise(function (resolve, reject) {
    var id = nextJobId++;
    pending.set(id, { resolve: resolve, reject: reject });
    // No limits given: scaledSize's own, as for resizeImage.
    worker.postMessage({ id: id, file: file, quality: PHOTO_JPEG_QUALITY });
  });
}

// Gives the window its turn: lets it paint and handle input before the next piece of work.
function nextFrame() {
  return new Promise(function (resolve) {
    var timer = setTimeout(resolve, 100);  // no frame comes while the window is hidden
    requestAnimationFrame(function () {
      clearTimeout(timer);
      setTimeout(resolve, 0);
    });
  });
}

// The reduced JPEG data URL of a photo file (a File or Blob). Off the main thread where the
// engine allows it; otherwise, and for a file the worker cannot decode (the page's decoder may
// know more formats), on the page after the window has had its turn. Rejects only when the
// page's own path fails too.
async function reducePhotoFile(file) {
  try {
    return await reduceInWorker(file);
  } catch (error) {
    await nextFrame();
    return resizeImage(file);
  }
}

Object.assign(globalThis, { reducePhotoFile });
})();
