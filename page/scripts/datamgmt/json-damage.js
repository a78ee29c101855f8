// What is wrong with a file's text that does not parse as JSON, in words of our own: the
// engines' parser messages differ from one engine to the next and mean little to a user ("JSON
// Parse error: Expected '}'"). No DOM: Node tests load it.
/* exported jsonDamage, parseFileText, FILE_INCOMPLETE */
/* global parseJSONText */

(function () {

var FILE_INCOMPLETE = 'The file is incomplete or damaged: it ends before the document does';

function fileDamagedAt(where) {
  return 'The file is damaged: it is not valid JSON' +
    (where ? ' at line ' + where.line + ', column ' + where.column : '');
}

var SPACE = /[ \t\n\r]/;
var DIGIT = /[0-9]/;
var HEX = /[0-9a-fA-F]/;
var ESCAPES = '"\\/bfnrtu';

// The first place at which `text` stops being the beginning of a JSON text, read by the grammar
// of JSON alone (no values are built): { end: true } when the whole text is the beginning of one
// but not a whole one (cut short), { at: index } at the first character no JSON text can have
// there, or null when the text is a whole JSON text.
function firstFault(text) {
  var n = text.length;
  var i = 0;
  var open = [];  // the containers open at i: '{' or '['
  var fresh = false;  // the innermost one has just opened: no member yet
  var END = { end: true };

  function skipSpace() {
    while (i < n && SPACE.test(text[i])) i++;
  }

  // A string from its opening quote at i; i ends after its closing quote.
  function string() {
    i++;
    while (i < n) {
      var c = text[i];
      if (c === '"') {
        i++;
        return null;
      }
      if (c < ' ') return { at: i };
      if (c === '\\') {
        i++;
        if (i >= n) return END;
        if (ESCAPES.indexOf(text[i]) < 0) return { at: i };
        if (text[i] === 'u') {
          for (var k = 1; k <= 4; k++) {
            if (i + k >= n) return END;
            if (!HEX.test(text[i + k])) return { at: i + k };
          }
          i += 4;
        }
      }
      i++;
    }
    return END;
  }

  function digits() {
    var start = i;
    while (i < n && DIGIT.test(text[i])) i++;
    if (i > start) return null;
    return i >= n ? END : { at: i };
  }

  // A number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?. At the end of the text a number may
  // be whole or cut short; the caller tells which from what is still open.
  function number() {
    if (text[i] === '-') i++;
    if (i >= n) return END;
    if (text[i] === '0') i++;
    else if (DIGIT.test(text[i])) digits();
    else return { at: i };
    if (i < n && text[i] === '.') {
      i++;
      var fraction = digits();
      if (fraction) return fraction;
    }
    if (i < n && (text[i] === 'e' || text[i] === 'E')) {
      i++;
      if (i < n && (text[i] === '+' || text[i] === '-')) i++;
      var exponent = digits();
      if (exponent) return exponent;
    }
    return null;
  }

  function word(expected) {
    for (var k = 0; k < expected.length; k++, i++) {
      if (i >= n) return END;
      if (text[i] !== expected[k]) return { at: i };
    }
    return null;
  }

  // A value at i. A container only opens here: the loop below reads its members.
  function valueStart() {
    skipSpace();
    if (i >= n) return END;
    var c = text[i];
    fresh = c === '{' || c === '[';
    if (fresh) {
      open.push(c);
      i++;
      return null;
    }
    if (c === '"') return string();
    if (c === '-' || DIGIT.test(c)) return number();
    if (c === 't') return word('true');
    if (c === 'f') return word('false');
    if (c === 'n') return word('null');
    return { at: i };
  }

  // A member's name and its colon, in an object.
  function memberName() {
    skipSpace();
    if (i >= n) return END;
    if (text[i] !== '"') return { at: i };
    var fault = string();
    if (fault) return fault;
    skipSpace();
    if (i >= n) return END;
    if (text[i] !== ':') return { at: i };
    i++;
    return null;
  }

  var fault = valueStart();
  while (!fault) {
    skipSpace();
    if (open.length === 0) return i < n ? { at: i } : null;
    if (i >= n) return END;
    var container = open[open.length - 1];
    if (text[i] === (container === '{' ? '}' : ']')) {
      open.pop();
      i++;
      fresh = false;
      continue;
    }
    // Between two members a comma; right after the opening bracket none.
    if (!fresh) {
      if (text[i] !== ',') return { at: i };
      i++;
    }
    fault = container === '{' ? memberName() || valueStart() : valueStart();
  }
  return fault;
}

// Why a file's text that failed to parse as JSON cannot be read, or null when that is not for
// the grammar to say (a text the engine could not take for another reason, such as its depth):
// 'not-json' when it does not even begin like a document (a CSV file, a text note), 'incomplete'
// when it is the beginning of a document cut short (an empty file too), or { line, column } of
// the first character that no JSON text can have there (1-based; columns count UTF-16 units).
function jsonDamage(text) {
  var body = text.charAt(0) === '\uFEFF' ? text.slice(1) : text;
  var first = body.search(/[^ \t\n\r]/);
  if (first < 0) return 'incomplete';
  if (body[first] !== '{' && body[first] !== '[') return 'not-json';
  var fault = firstFault(body);
  if (!fault) return null;
  if (fault.end) return 'incomplete';
  var line = 1;
  var lineStart = 0;
  for (var i = body.indexOf('\n'); i >= 0 && i < fault.at; i = body.indexOf('\n', i + 1)) {
    line++;
    lineStart = i + 1;
  }
  return { line: line, column: fault.at - lineStart + 1 };
}

// Parses a file's text as JSON, its depth checked as parseJSONText does. A text that does not
// parse is refused in words of our own: `notJson` when it is not JSON at all, else what the
// grammar says of it; never the engine's own message.
function parseFileText(text, notJson) {
  try {
    return parseJSONText(text);
  } catch (error) {
    if (!error || error.name !== 'SyntaxError') throw error;
    var damage = jsonDamage(text);
    if (damage === 'not-json') throw new Error(notJson);
    if (damage === 'incomplete') throw new Error(FILE_INCOMPLETE);
    throw new Error(fileDamagedAt(damage));
  }
}

Object.assign(globalThis, { jsonDamage, parseFileText, FILE_INCOMPLETE });
})();
