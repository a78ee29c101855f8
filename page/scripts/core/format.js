// Stored values as text, number and date formatting, and the parsing of typed number fields. No
// DOM here: Node tests load this file as it is.
/* exported recordText, textOrDash, blankWhenZero, memoized, formatFixed, formatShortest, formatAtMost, formatCount,
   countOf, formatMoney, todayISO, parseCalendarDate, formatCalendarDate, formatDayMonthYear, formatClockTime,
   parseIntegerField, parseDecimalField, escapeHtml */

(function () {

// A stored value as text; a missing value shows as nothing. A value from an outside file may
// be an object whose "toString" and "valueOf" are members of its own that are no functions,
// which String() refuses with an error: it shows as any other object does.
function recordText(value) {
  if (value == null) return '';
  try {
    return String(value);
  } catch (error) {
    return Object.prototype.toString.call(value);
  }
}

function textOrDash(value) {
  var text = recordText(value);
  return text === '' ? '-' : text;
}

// A stored 0 shows as a blank: a decimal field left empty stores 0 (a bullet's weight, a BC), and
// an optional figure of 0 (a temperature, an SD) stands for none given.
function blankWhenZero(value) {
  var text = recordText(value);
  return text !== '' && Number(text) === 0 ? '' : text;
}

// A formatter that formats each distinct text once: one render shows the same day on many
// sessions.
function memoized(format) {
  var cache = new Map();
  return function (value) {
    var key = recordText(value);
    var text = cache.get(key);
    if (text === undefined) {
      text = format(value);
      cache.set(key, text);
    }
    return text;
  };
}

// A figure shown with n decimals: the exact stored value rounded as toFixed does.
function formatFixed(value, decimals) {
  return Number(value).toFixed(decimals);
}

// A number shown as stored: its shortest round-trip decimal form.
function formatShortest(value) {
  return String(value);
}

// A figure shown with at most n decimals, without trailing zeros: a difference of readings
// with decimals carries a floating-point tail (2710.5 - 2700.1 is 10.400000000000091), shown
// as 10.4; 12 stays 12.
function formatAtMost(value, decimals) {
  return String(Number(Number(value).toFixed(decimals)));
}

// A count with the user's locale digit grouping (1,234 in English).
function formatCount(value) {
  return Number(value).toLocaleString();
}

// A count with its noun, singular for one: "1 test session", "3 test sessions". The plural is
// the noun with an s unless given.
function countOf(count, noun, plural) {
  return formatCount(count) + ' ' + (Number(count) === 1 ? noun : plural || noun + 's');
}

// One formatter for all money: toLocaleString makes a new one on each call, which a list of
// cards each showing prices would pay for thousands of times.
var moneyFormat = null;

// US money with two decimals and digit grouping: "$1,299.99".
function formatMoney(value) {
  if (moneyFormat === null) moneyFormat = new Intl.NumberFormat('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 });
  return '$' + moneyFormat.format(Number(value));
}

function pad2(n) {
  return (n < 10 ? '0' : '') + n;
}

// Today's local calendar day as YYYY-MM-DD.
function todayISO(now) {
  var d = now || new Date();
  return d.getFullYear() + '-' + pad2(d.getMonth() + 1) + '-' + pad2(d.getDate());
}

// A YYYY-MM-DD calendar day as a local Date (never through Date's own parser, which reads
// the text as midnight UTC and shows the day before west of Greenwich). Null when malformed.
function parseCalendarDate(text) {
  var m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(String(text || ''));
  if (!m) return null;
  var d = new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]));
  return isNaN(d.getTime()) ? null : d;
}

// One formatter for every calendar day: toLocaleDateString makes a new one on each call, which
// takes milliseconds in WebKit. It gives the same text (the locale's numeric year, month, day).
var calendarDayFormat = null;

// A calendar day in the user's locale short date form; text that is not a date is shown as is.
function formatCalendarDate(text) {
  var d = parseCalendarDate(text);
  if (!d) return String(text == null ? '' : text);
  if (calendarDayFormat === null) calendarDayFormat = new Intl.DateTimeFormat();
  return calendarDayFormat.format(d);
}

var MONTH_NAMES = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

// A moment's local calendar day written out, "15 Dec 2026": no reader takes it for another
// day, whatever order their own short form puts day and month in.
function formatDayMonthYear(date) {
  return date.getDate() + ' ' + MONTH_NAMES[date.getMonth()] + ' ' + date.getFullYear();
}

var clockTimeFormat = null;

// A moment's local time of day in the user's locale ("10:42", "10:42 AM"), with its calendar day
// before it when that is not the day of `now`.
function formatClockTime(moment, now) {
  if (clockTimeFormat === null) clockTimeFormat = new Intl.DateTimeFormat(undefined, { hour: 'numeric', minute: '2-digit' });
  var time = clockTimeFormat.format(moment);
  return todayISO(moment) === todayISO(now) ? time : formatCalendarDate(todayISO(moment)) + ' ' + time;
}

// Integer fields: the leading integer of the typed text, 0 when empty or not a number.
function parseIntegerField(text) {
  var n = parseInt(String(text == null ? '' : text), 10);
  return isNaN(n) ? 0 : n;
}

// Decimal fields: the leading decimal number of the typed text, 0 when empty or not a number.
function parseDecimalField(text) {
  var n = parseFloat(String(text == null ? '' : text));
  return isNaN(n) ? 0 : n;
}

// Text for markup written as a whole document (the print window): the one escaping helper.
function escapeHtml(value) {
  return String(value == null ? '' : value)
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;')
    .replace(/'/g, '&#39;');
}

Object.assign(globalThis, { recordText, textOrDash, blankWhenZero, memoized, formatFixed, formatShortest, formatAtMost,
  formatCount, countOf, formatMoney, todayISO, parseCalendarDate, formatCalendarDate, formatDayMonthYear, formatClockTime,
  parseIntegerField, parseDecimalField, escapeHtml });
})();
