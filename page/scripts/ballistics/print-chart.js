// Printing the trajectory comparison: the chart redrawn at print size, shown in a window of its
// own that opens the print dialog by itself. The document for that window is the one place where
// markup is built as text; every value in it goes through escapeHtml.
/* exported trajectoryPrintDocument, printTrajectoryChart */
/* global escapeHtml, lastTrajectoryData, paintTrajectoryChart, PRINT_CHART_LOOK,
   PRINT_FONT_FAMILY, printoutName, showToast, trajectoryLegendText */

(function () {

var PRINT_CHART_WIDTH = 1200;
var PRINT_CHART_HEIGHT = 700;
var PRINT_DELAY_MS = 500;

var PRINT_CHART_STYLE = [
  // US Letter, as the range card and the label sheets print.
  '@page { size: 8.5in 11in; margin: 0.5in; }',
  'body { margin: 0; padding: 20px; background: #1a1f2e; font-family: ' + PRINT_FONT_FAMILY + ';',
  '  -webkit-print-color-adjust: exact; print-color-adjust: exact; }',
  '.chart-print { text-align: center; }',
  '.chart-print img { max-width: 100%; }',
  '.legend { display: flex; flex-wrap: wrap; justify-content: center; gap: 20px; margin-top: 20px; }',
  '.legend-item { display: flex; align-items: center; gap: 8px; color: #ffffff; font-size: 14px; }',
  '.legend-color { display: inline-block; width: 30px; height: 5px; border-radius: 3px; }',
  '.settings { color: #888; font-size: 12px; margin-top: 15px; }',
  // On paper the page is white, so the legend text turns dark to stay legible.
  '@media print { body { background: #ffffff; } .legend-item { color: #1a1f2e; } }',
].join('\n');

// The complete print document. chartDataUrl is the PNG of the chart; the rest comes from the
// chart last drawn ({ trajectories, zeroRange, displayUnit, conditions }). Its title names the
// printout, as printed on `now`: the program offers it as the file's name when printing to a file.
function trajectoryPrintDocument(chartDataUrl, chart, now) {
  var legend = chart.trajectories.map(function (trajectory) {
    var color = escapeHtml(trajectory.color);
    return '<div class="legend-item"><span class="legend-color" style="background: ' + color +
      '; box-shadow: 0 0 8px ' + color + ';"></span><span>' + escapeHtml(trajectoryLegendText(trajectory.load, trajectory.model)) +
      '</span></div>';
  }).join('');
  var settings = 'Zero Range: ' + chart.zeroRange + ' yds | Display Unit: ' + chart.displayUnit;
  var conditions = chart.conditions ? '<div class="settings">' + escapeHtml(chart.conditions) + '</div>\n' : '';
  return '<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="UTF-8">\n' +
    '<title>' + escapeHtml(printoutName('Trajectory comparison', chart.trajectories.map(function (trajectory) {
      return trajectory.load;
    }), now || new Date())) + '</title>\n<style>\n' + PRINT_CHART_STYLE + '\n</style>\n</head>\n<body>\n' +
    '<div class="chart-print">\n<img src="' + escapeHtml(chartDataUrl) + '" alt="Trajectory Comparison">\n' +
    '<div class="legend">' + legend + '</div>\n' +
    '<div class="settings">' + escapeHtml(settings) + '</div>\n' + conditions + '</div>\n' +
    '<script>setTimeout(function () { window.print(); }, ' + PRINT_DELAY_MS + ');</' + 'script>\n' +
    '</body>\n</html>\n';
}

function printTrajectoryChart() {
  if (!lastTrajectoryData) {
    showToast('Calculate trajectory comparison first', 'error');
    return;
  }
  var canvas = document.createElement('canvas');
  canvas.width = PRINT_CHART_WIDTH;
  canvas.height = PRINT_CHART_HEIGHT;
  paintTrajectoryChart(canvas.getContext('2d'), PRINT_CHART_WIDTH, PRINT_CHART_HEIGHT,
    lastTrajectoryData.trajectories, lastTrajectoryData.displayUnit, PRINT_CHART_LOOK);
  var text = trajectoryPrintDocument(canvas.toDataURL('image/png'), lastTrajectoryData);
  var printWindow = window.open('', '_blank');
  if (!printWindow) {
    showToast('Could not open the print window', 'error');
    return;
  }
  printWindow.document.open();
  // Safe: the text is built only by trajectoryPrintDocument, which escapes every value in it.
  // eslint-disable-next-line no-unsanitized/method
  printWindow.document.write(text);
  printWindow.document.close();
}

Object.assign(globalThis, { trajectoryPrintDocument, printTrajectoryChart });
})();
