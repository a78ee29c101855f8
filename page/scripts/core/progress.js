// The indicator of long work (start-up with a big document, backups, restores, imports): what
// is happening, and how far it is where the bytes are known. It appears only once the work has
// taken half a second, so that quick work shows nothing.
/* exported startProgress */

(function () {

var SHOW_AFTER_MS = 500;
var current = null;  // the work the indicator speaks for: the last one started

function parts() {
  var box = document.getElementById('workProgress');
  if (!box) return null;
  return { box: box, step: box.querySelector('.work-progress-step'), bar: box.querySelector('.work-progress-bar'),
    fill: box.querySelector('.work-progress-fill') };
}

// Resolves once the engine has had a chance to paint: a step shown before a long piece of
// work that holds the script thread is then seen during it. A page that is not painted (a
// hidden window) goes on after a short wait.
function nextPaint() {
  return new Promise(function (resolve) {
    var done = false;
    function go() {
      if (!done) { done = true; resolve(); }
    }
    if (typeof requestAnimationFrame === 'function') requestAnimationFrame(function () { setTimeout(go, 0); });
    setTimeout(go, 100);
  });
}

// Starts tracking one piece of work, named by its first step ("Reading backup…"). Returns
//   step(text): the next step, as a busy indicator; resolves when it can be seen
//   bytes(done, total): how far the current step is, as a bar
//   end(): the work is over; the indicator goes. Resolves once that can be seen: a native
//     question asked next holds the page still, and must not stand beside a stale step
function startProgress(firstStep) {
  var work = { text: firstStep, fraction: null, shown: false, ended: false, started: Date.now() };
  current = work;

  function draw() {
    var p = parts();
    if (!p || current !== work) return;
    var percent = work.fraction === null ? null : Math.round(work.fraction * 100);
    p.step.textContent = percent === null ? work.text : work.text + ' ' + percent + '%';
    p.box.classList.toggle('busy', percent === null);
    if (percent === null) {
      p.bar.removeAttribute('aria-valuenow');
      p.fill.style.width = '';
    } else {
      p.bar.setAttribute('aria-valuenow', String(percent));
      p.fill.style.width = percent + '%';
    }
    p.box.hidden = false;
  }

  function show() {
    if (work.ended || current !== work) return;
    work.shown = true;
    draw();
  }

  var timer = setTimeout(show, SHOW_AFTER_MS);

  return {
    step: function (text) {
      work.text = text;
      work.fraction = null;
      if (!work.shown && Date.now() - work.started >= SHOW_AFTER_MS) show();
      if (!work.shown || work.ended) return Promise.resolve();
      draw();
      return nextPaint();
    },
    bytes: function (done, total) {
      work.fraction = total > 0 ? Math.min(1, Math.max(0, done / total)) : null;
      if (work.shown) draw();
    },
    end: function () {
      work.ended = true;
      clearTimeout(timer);
      if (current !== work) return Promise.resolve();
      current = null;
      var p = parts();
      if (p) p.box.hidden = true;
      return work.shown ? nextPaint() : Promise.resolve();
    },
  };
}

Object.assign(globalThis, { startProgress });
})();
