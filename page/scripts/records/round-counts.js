// Range sessions keep each firearm's round count. No DOM here: Node tests load this file as it is.
//
// Counts and rounds are integer fields, but a document written elsewhere may hold them as text;
// reading them as whole numbers keeps "100" + 20 from becoming "10020".
/* exported addSessionRounds, removeSessionRounds, moveSessionRounds */

(function () {

function wholeRounds(value) {
  var n = parseInt(String(value == null ? '' : value), 10);
  return isNaN(n) ? 0 : n;
}

function firearmOfSession(firearms, session) {
  if (!session || !session.firearmId) return null;
  for (var i = 0; i < firearms.length; i++) if (firearms[i].id === session.firearmId) return firearms[i];
  return null;
}

// A session was added: its rounds go onto its firearm, when that firearm exists.
function addSessionRounds(firearms, session) {
  var firearm = firearmOfSession(firearms, session);
  if (firearm) firearm.roundCount = wholeRounds(firearm.roundCount) + wholeRounds(session.rounds);
}

// A session was removed: its rounds come off its firearm, never below 0.
function removeSessionRounds(firearms, session) {
  var firearm = firearmOfSession(firearms, session);
  if (firearm) firearm.roundCount = Math.max(0, wholeRounds(firearm.roundCount) - wholeRounds(session.rounds));
}

// A session was edited: the old rounds come off first (floored at 0), then the new ones go on,
// also when both name the same firearm.
function moveSessionRounds(firearms, oldSession, newSession) {
  removeSessionRounds(firearms, oldSession);
  addSessionRounds(firearms, newSession);
}

Object.assign(globalThis, { addSessionRounds, removeSessionRounds, moveSessionRounds });
})();
