// Shared visual components of the record and test views.

function emptyState(icon, title, text) {
  return el('div', { className: 'empty-state' },
    el('div', { className: 'empty-state-icon', text: icon }),
    el('h3', { text: title }),
    el('p', { text: text }));
}

// details: [[label, value], ...]; extras: nodes under the details; actions: buttons.
function dataCard(title, subtitle, details, extras, actions) {
  var list = el('div', { className: 'data-card-details' });
  for (var i = 0; i < details.length; i++) {
    list.appendChild(el('span', { className: 'detail-label', text: details[i][0] }));
    list.appendChild(el('span', { className: 'detail-value', text: details[i][1] }));
  }
  return el('div', { className: 'data-card' },
    el('div', { className: 'data-card-header' },
      el('h3', { text: title }),
      el('div', { className: 'subtitle', text: subtitle })),
    list,
    extras || null,
    el('div', { className: 'data-card-actions' }, actions || null));
}

function smallButton(label, kind, onclick) {
  return el('button', { type: 'button', className: 'btn btn-sm ' + (kind || 'btn-secondary'), text: label, onclick: onclick });
}
