// The dashboard: the counts of firearms, loads, sessions and rounds, and the first step for an
// empty document.
/* exported updateStats, startWithFirearm */
/* global appData, formatCount, showAddFirearmModal, switchTab */

(function () {

function totalRoundsLogged() {
  var total = 0;
  appData.sessions.forEach(function (session) {
    var n = parseInt(session.rounds, 10);
    if (!isNaN(n)) total += n;
  });
  return total;
}

function updateStats() {
  document.getElementById('statFirearms').textContent = String(appData.firearms.length);
  document.getElementById('statLoads').textContent = String(appData.loads.length);
  document.getElementById('statSessions').textContent = String(appData.sessions.length);
  document.getElementById('statRounds').textContent = formatCount(totalRoundsLogged());
  var start = document.getElementById('dashboardStart');
  if (start) start.hidden = appData.firearms.length + appData.loads.length + appData.sessions.length > 0;
}

// The dashboard's first step for an empty document: the Firearms tab with its add dialog open,
// so that the new firearm is seen in its list and the focus comes back to that tab's add button.
function startWithFirearm() {
  var tab = Array.prototype.find.call(document.querySelectorAll('.nav-tab'), function (button) {
    return button.textContent === 'Firearms';
  });
  switchTab('firearms', tab);
  var add = document.getElementById('addFirearmButton');
  if (add) add.focus();
  showAddFirearmModal();
}

Object.assign(globalThis, { updateStats, startWithFirearm });
})();
