// The element builder: the short way to build views is the safe way. Values become text
// nodes and properties, never markup.
/* exported el, replaceContent, setSelectOptions, revealIfOutOfSight */

(function () {

function appendChildren(node, children) {
  for (var i = 0; i < children.length; i++) {
    var child = children[i];
    if (child == null || child === false) continue;
    if (Array.isArray(child)) appendChildren(node, child);
    else if (child instanceof Node) node.appendChild(child);
    else node.appendChild(document.createTextNode(String(child)));
  }
}

// el('div', { className: 'x', text: 'y', onclick: fn, dataset: {...}, attrs: {...}, style: {...} }, ...children)
function el(tag, props) {
  var node = document.createElement(tag);
  if (props) {
    for (var key in props) {
      var value = props[key];
      if (value == null) continue;
      if (key === 'text') node.textContent = String(value);
      else if (key === 'className') node.className = value;
      else if (key === 'dataset') Object.assign(node.dataset, value);
      else if (key === 'style') Object.assign(node.style, value);
      else if (key === 'attrs') for (var a in value) node.setAttribute(a, String(value[a]));
      else if (key.slice(0, 2) === 'on' && typeof value === 'function') node.addEventListener(key.slice(2), value);
      else node[key] = value;
    }
  }
  appendChildren(node, Array.prototype.slice.call(arguments, 2));
  return node;
}

// Replaces a node's content at once (views render whole, off-document, then swap in).
function replaceContent(node) {
  var fragment = document.createDocumentFragment();
  appendChildren(fragment, Array.prototype.slice.call(arguments, 1));
  node.replaceChildren(fragment);
}

// Replaces a selector's options ([text, value] pairs) and selects `selected` when offered,
// otherwise the first option. Given the selector's own value, it keeps the current choice while
// that is still offered.
function setSelectOptions(select, options, selected) {
  var fragment = document.createDocumentFragment();
  var index = 0;
  for (var i = 0; i < options.length; i++) {
    fragment.appendChild(new Option(options[i][0], options[i][1]));
    if (selected && options[i][1] === selected && index === 0) index = i;
  }
  select.replaceChildren(fragment);
  select.selectedIndex = options.length ? index : -1;
}

// Scrolls a result that was just shown into view when its beginning cannot be seen (in a narrow
// window the results stand far below the button that computed them): as a whole when it fits,
// else from its top.
function revealIfOutOfSight(node) {
  if (!node || typeof node.scrollIntoView !== 'function') return;
  var rect = node.getBoundingClientRect();
  var head = Math.min(rect.height, 120);
  if (rect.top >= 0 && rect.top + head <= window.innerHeight) return;
  node.scrollIntoView({ block: rect.height > window.innerHeight ? 'start' : 'nearest' });
}

Object.assign(globalThis, { el, replaceContent, setSelectOptions, revealIfOutOfSight });
})();
