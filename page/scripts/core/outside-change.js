// A data file changed by another program, and the user's choice: load the changed file (the
// document in memory is first kept as a backup copy) or keep the document in memory (the
// changed file is first kept as a backup copy). The bar offering it is shown while the change
// waits (core/data.js notices and clears it); until the choice, nothing is saved.
/* exported loadOutsideVersion, keepMyVersion */
/* global appData, clearOutsideChange, errorText, invoke, loadData, outsideChangePending, saveData,
   showOutsideChangeBanner, showToast, watchOutsideChange */

(function () {

var choosing = false;  // a choice is being carried out: its buttons wait for it

function showChoice() {
  showOutsideChangeBanner(outsideChangePending()
    ? { choosing: choosing, loadIt: loadOutsideVersion, keepMine: keepMyVersion }
    : null);
}

async function choose(step) {
  if (choosing) return;
  choosing = true;
  showChoice();
  try {
    await step();
  } finally {
    choosing = false;
    showChoice();
  }
}

// "Load it": the document in memory goes to the backup folder, then the changed file is loaded
// (loadData clears the change once it has it).
function loadOutsideVersion() {
  return choose(async function () {
    try {
      showToast(await invoke('keep_unsaved_copy', { data: JSON.stringify(appData) }));
    } catch (error) {
      console.error('Keeping your data failed:', error);
      showToast('Not loaded: your data could not be kept first: ' + errorText(error), 'error');
      return;
    }
    await loadData();
  });
}

// "Keep mine": the changed file goes to the backup folder, then the document in memory is saved.
function keepMyVersion() {
  return choose(async function () {
    try {
      showToast(await invoke('keep_outside_copy'));
    } catch (error) {
      console.error('Keeping the changed file failed:', error);
      showToast('Not saved: the changed file could not be kept first: ' + errorText(error), 'error');
      return;
    }
    clearOutsideChange();
    await saveData();
  });
}

watchOutsideChange(showChoice);

Object.assign(globalThis, { loadOutsideVersion, keepMyVersion });
})();
