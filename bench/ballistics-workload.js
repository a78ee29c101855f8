// Page-side workload of the ballistics benchmark. ballisticsWorkload() runs inside the app's page
// (Chromium through playwright, or the real program through WebDriver: execute
// "return (" + WORKLOAD_SOURCE + ")(reps)") and returns the timings of the three calculations
// beside their floors: the same number of integration steps, in the same step structure, with a
// constant drag coefficient in place of the drag-table lookup. The trajectory with spin drift has
// the same floor as the one without; a truing solve is timed against one trajectory calculation
// of the same range; a long-range trajectory (Coriolis, aerodynamic jump, BCs by velocity or a
// drag curve) against the trajectory with spin drift.
//
// Self-contained: it uses only the page's own globals and nothing from Node.

function ballisticsWorkload(reps) {
  reps = reps || 5;
  var LOAD = { id: 'bench-2800', firearmId: '', caliber: '.308 Win', bullet: 'Bench', bulletWeight: 168,
    bc: 0.5, bcType: 'G1', velocity: '2800' };
  var CONSTANT_CD = 0.5;
  var G = 32.174;
  var K = 0.5 * 4790;
  var sink = 0;

  // Best time of one call in ms for each of the given functions, over reps rounds in which each
  // runs once in turn (so that a busy machine slows all of them alike). Short calculations are
  // repeated `inner` times inside a sample so that the timer's coarse resolution does not dominate;
  // `rounds` (default reps) more rounds steady a figure of calculations this short.
  function bestOf(fns, inner, rounds) {
    inner = inner || 1;
    var fastest = fns.map(function () { return Infinity; });
    for (var i = 0; i < (rounds || reps); i++) {
      for (var f = 0; f < fns.length; f++) {
        var t0 = performance.now();
        for (var j = 0; j < inner; j++) fns[f]();
        var elapsed = (performance.now() - t0) / inner;
        if (elapsed < fastest[f]) fastest[f] = elapsed;
      }
    }
    return fastest;
  }

  // Floor of the point-blank search: semi-implicit Euler steps, flights of at most 5 s that end
  // below 500 fps downrange, restarted from the muzzle until the step budget is spent.
  function mpbrFloor(budget) {
    var steps = 0;
    while (steps < budget) {
      var x = 0, y = -0.125, vx = 2800, vy = 2.8, t = 0;
      while (t < 5 && vx > 500 && steps < budget) {
        var v = Math.sqrt(vx * vx + vy * vy);
        var d = CONSTANT_CD * (v * v) / K;
        vx -= d * vx / v * 0.0005;
        vy -= (d * vy / v + G) * 0.0005;
        x += vx * 0.0005;
        y += vy * 0.0005;
        t += 0.0005;
        steps++;
      }
      sink += x + y;
    }
  }

  // Floor of the trajectory table: Heun steps (two drag evaluations) for the zeroing flights, then
  // explicit Euler steps with the lateral component for the full flight.
  function trajectoryFloor(zeroingBudget, flightBudget) {
    var steps = 0;
    var dt = 0.0005, rho = 0.99998, head = 0;
    while (steps < zeroingBudget) {
      var x = 0, y = -0.125, vx = 2800, vy = 2.8, t = 0;
      while (x < 300 && t < 10 && vy > -2000 && steps < zeroingBudget) {
        var v = Math.sqrt(vx * vx + vy * vy);
        var d = CONSTANT_CD * (v * v) / K * rho;
        var ax = -d * vx / v - head;
        var ay = -d * vy / v - G;
        var pvx = vx + ax * dt, pvy = vy + ay * dt;
        var pv = Math.sqrt(pvx * pvx + pvy * pvy);
        var pd = CONSTANT_CD * (pv * pv) / K * rho;
        var pax = -pd * pvx / pv - head;
        var pay = -pd * pvy / pv - G;
        var mx = (ax + pax) / 2, my = (ay + pay) / 2;
        x += vx * dt + 0.5 * mx * dt * dt;
        y += vy * dt + 0.5 * my * dt * dt;
        vx += mx * dt;
        vy += my * dt;
        t += dt;
        steps++;
      }
      sink += y;
    }
    steps = 0;
    while (steps < flightBudget) {
      var fx = 0, fy = -0.125, fz = 0, fvx = 2800, fvy = 2.8, fvz = 0, ft = 0;
      while (fx <= 3075 && ft < 10 && steps < flightBudget) {
        var fv = Math.sqrt(fvx * fvx + fvy * fvy + fvz * fvz);
        var cd = CONSTANT_CD;
        var fd = cd * (fv * fv) / K * rho;
        var lag = cd * fv / K * rho;
        var fax = -fd * fvx / fv;
        var fay = -fd * fvy / fv - G;
        var faz = -fd * fvz / fv + 1.467 * lag;
        fx += fvx * dt; fy += fvy * dt; fz += fvz * dt;
        fvx += fax * dt; fvy += fay * dt; fvz += faz * dt;
        ft += dt;
        steps++;
        if (fvx < 100 || fvy < -2000) break;
      }
      sink += fy + fz;
    }
  }

  // Floor of the comparison curves: explicit Euler steps, 1 ms each.
  function comparisonFloor(budget) {
    var steps = 0;
    while (steps < budget) {
      var x = 0, y = -0.125, vx = 2800, vy = 2.8, t = 0;
      while (x <= 3075 && t < 10 && vy > -2000 && steps < budget) {
        var v = Math.sqrt(vx * vx + vy * vy);
        var d = CONSTANT_CD * (v * v) / K;
        var ax = -d * vx / v;
        var ay = -d * vy / v - G;
        x += vx * 0.001;
        y += vy * 0.001;
        vx += ax * 0.001;
        vy += ay * 0.001;
        t += 0.001;
        steps++;
        if (vx < 100) break;
      }
      sink += y;
    }
  }

  // The page's own entry points, driven through their inputs.
  appData.loads.push(LOAD);
  renderAll();
  var set = function (id, value) { document.getElementById(id).value = value; };
  set('ballisticsLoad', LOAD.id);
  loadBallisticsData();
  set('zeroRange', '100'); set('sightHeight', '1.5'); set('altitude', '0'); set('temperature', '59');
  set('barometer', '29.92'); set('humidity', '50'); set('windSpeed', '10'); set('windAngle', '90');
  set('maxRange', '1000'); set('rangeIncrement', '25'); set('vitalZone', '6');
  ['trajCompare1', 'trajCompare2', 'trajCompare3', 'trajCompare4', 'trajCompare5'].forEach(function (id) { set(id, LOAD.id); });
  set('trajCompareZero', '100'); set('trajCompareMax', '1000'); set('trajCompareUnit', 'inches');

  // Step counts of the very calculations timed below.
  var mpbrSteps = searchMPBR({ velocity: 2800, bc: 0.5, bcType: 'G1', sightHeight: 1.5, temperature: 59, vitalZone: 6 }).steps;
  var trajectory = solveTrajectory({ velocity: 2800, bc: 0.5, bcType: 'G1', bulletWeight: 168 },
    readBallisticsFields(TRAJECTORY_FIELDS, fieldTexts(TRAJECTORY_FIELDS)));
  if (trajectory.rows.length !== 41) throw new Error('expected 41 rows at 25-yd steps, got ' + trajectory.rows.length);
  var comparisonSteps = 5 * calculateTrajectoryForLoad(LOAD, 100, 1000).steps;

  // ms: the page's whole entry point (solving, then the table, toast or chart drawn);
  // solveMs: its calculation alone, which the floor is the bound of.
  var trajectoryInputs = readBallisticsFields(TRAJECTORY_FIELDS, fieldTexts(TRAJECTORY_FIELDS));
  function figures(steps, times) {
    return { steps: steps, ms: times[0], solveMs: times[1], floorMs: times[2] };
  }
  var results = {
    calculateMPBR: figures(mpbrSteps, bestOf([
      calculateMPBR,
      function () { searchMPBR({ velocity: 2800, bc: 0.5, bcType: 'G1', sightHeight: 1.5, temperature: 59, vitalZone: 6 }); },
      function () { mpbrFloor(mpbrSteps); },
    ])),
    calculateBallistics: figures(trajectory.steps, bestOf([
      calculateBallistics,
      function () { solveTrajectory({ velocity: 2800, bc: 0.5, bcType: 'G1', bulletWeight: 168 }, trajectoryInputs); },
      function () { trajectoryFloor(trajectory.steps - trajectory.flightSteps, trajectory.flightSteps); },
    ], 20)),
    calculateTrajectoryComparison: figures(comparisonSteps, bestOf([
      calculateTrajectoryComparison,
      function () { for (var i = 0; i < 5; i++) calculateTrajectoryForLoad(LOAD, 100, 1000); },
      function () { comparisonFloor(comparisonSteps); },
    ], 20)),
  };
  // Spin drift: a .308 168 gr bullet, 1.215 in long, in a 1:10 right-hand barrel.
  var spinLoad = { velocity: 2800, bc: 0.5, bcType: 'G1', bulletWeight: 168,
    spin: { weight: 168, diameter: 0.308, length: 1.215, twist: 10, direction: 'right' } };
  var spinTrajectory = solveTrajectory(spinLoad, trajectoryInputs);
  if (!spinTrajectory.stability || !('spinDriftIn' in spinTrajectory.rows[40])) throw new Error('expected spin drift in the rows');
  var spinTimes = bestOf([
    function () { solveTrajectory(spinLoad, trajectoryInputs); },
    function () { trajectoryFloor(spinTrajectory.steps - spinTrajectory.flightSteps, spinTrajectory.flightSteps); },
  ], 20);
  results.trajectoryWithSpinDrift = { steps: spinTrajectory.steps, solveMs: spinTimes[0], floorMs: spinTimes[1] };

  // Long range: the same shot with the earth's rotation (45 N, firing east) and the aerodynamic
  // jump, flown with five BCs by velocity, and again with the bullet's own drag curve (the G1
  // table times a form factor, sectional density over the BC), each against the trajectory with
  // spin drift alone, in the same rounds.
  var longSettings = Object.assign({}, trajectoryInputs, { latitude: 45, fireAzimuth: 90, aerodynamicJump: true });
  var bandLoad = Object.assign({}, spinLoad, { bcBands: [{ velocity: 2600, bc: 0.52 }, { velocity: 2300, bc: 0.51 },
    { velocity: 2000, bc: 0.5 }, { velocity: 1700, bc: 0.49 }, { velocity: 1400, bc: 0.48 }] });
  var sd = 168 / 7000 / (0.308 * 0.308);
  var curveLoad = Object.assign({}, spinLoad, { bc: sd, dragCurve: { name: 'G1 x i',
    points: G1_DRAG_TABLE.map(function (entry) { return [entry.mach, entry.cd * sd / 0.5]; }) } });
  var banded = solveTrajectory(bandLoad, longSettings);
  var curved = solveTrajectory(curveLoad, longSettings);
  if (!banded.coriolis || !banded.jump || banded.jump.moa === null || !curved.coriolis) throw new Error('expected Coriolis and the jump');
  var longTimes = bestOf([
    function () { solveTrajectory(spinLoad, trajectoryInputs); },
    function () { solveTrajectory(bandLoad, longSettings); },
    function () { solveTrajectory(curveLoad, longSettings); },
  ], 20, 5 * reps);
  results.longRange = { spinMs: longTimes[0], bandsMs: longTimes[1], curveMs: longTimes[2], bandSteps: banded.steps,
    curveSteps: curved.steps, spinSteps: spinTrajectory.steps };

  // Truing at 1000 yd a drop that a 2750 fps muzzle velocity gives, starting from the recipe's
  // 2800 fps, against one trajectory calculation to 1000 yd under the same settings.
  var truingLoad = { velocity: 2800, bc: 0.5, bcType: 'G1', bulletWeight: 168 };
  var observedDrop = -trajectoryHeightAt(Object.assign({}, truingLoad, { velocity: 2750 }), trajectoryInputs, 1000).heightIn;
  var observation = { distance: 1000, drop: observedDrop, unit: 'in' };
  var truing = trueMuzzleVelocity(truingLoad, trajectoryInputs, observation);
  if (!(Math.abs(truing.velocity - 2750) <= 2)) throw new Error('truing found ' + truing.velocity + ' fps for 2750');
  // The trajectory is timed as many times in a row as the truing flies, so that both samples
  // last alike long on a busy machine, and divided.
  var truingTimes = bestOf([
    function () { trueMuzzleVelocity(truingLoad, trajectoryInputs, observation); },
    function () { for (var i = 0; i < truing.flights; i++) solveTrajectory(truingLoad, trajectoryInputs); },
  ], 3);
  results.truing = { flights: truing.flights, steps: truing.steps, solveMs: truingTimes[0], trajectoryMs: truingTimes[1] / truing.flights };

  appData.loads.pop();
  renderAll();
  results.sink = sink;
  return results;
}

if (typeof module !== 'undefined') {
  module.exports = { ballisticsWorkload: ballisticsWorkload, WORKLOAD_SOURCE: ballisticsWorkload.toString() };
}
