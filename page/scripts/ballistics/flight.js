// One point-mass flight under gravity, drag and crosswind, integrated step by step: the flight
// loop every ballistics solver uses. No DOM: Node tests load it. Needs drag-model.js.
/* exported FLIGHT_HEUN, FLIGHT_EULER, FLIGHT_SEMI_IMPLICIT, EARTH_ROTATION, newFlight, launchFlight, flyFlight, endFlight,
   zeroingHeight, zeroAngle */
/* global RETARDATION_CONSTANT, GRAVITY_FPS2, dragCurveFor, dragCoefficientOf */
//
// Frame: x downrange (ft), y height relative to the horizontal line of sight (ft, up positive),
// z lateral (ft, positive to the left looking downrange). The bore starts sight height below the
// line of sight.
//
// A solver makes a flight with its settings, launches it at an angle and flies it. Before any
// step at which x has reached the flight's `reportX`, flyFlight writes the state into the flight
// and calls the solver's report with it; the report records what it needs and sets the next
// `reportX`, or sets `done` to end the flight. After each step the flight ends by itself when t
// reaches `maxTime`, x passes `maxX`, vx falls below `minVx` or vy below -2000 fps.
//
// A flight with `watchSight` set also notes, after every step, where the bullet stands against
// the line of sight: its highest point, where it first rises through the line, where it last
// falls through it after that, and where its height in inches first falls under `floorIn`.

(function () {

// How a step is integrated. Heun's method takes the mean of the accelerations at the start and
// at an Euler prediction of the end; explicit Euler advances positions with the old velocities,
// semi-implicit Euler with the new ones.
var FLIGHT_HEUN = 'heun';
var FLIGHT_EULER = 'euler';
var FLIGHT_SEMI_IMPLICIT = 'semi-implicit';

var FLIGHT_MIN_VY = -2000;

// The earth's rotation, rad/s.
var EARTH_ROTATION = 7.292e-5;

// settings: { scheme, timeStep, maxTime, maxX, minVx, velocity (muzzle, fps), bc, bcType,
// sightHeight (in), speedOfSound (fps), densityRatio, headDrag (ft/s^2 against vx), crossWind
// (fps, the lateral speed the air drives the bullet towards), watchSight, floorIn (in), curve (a
// drag curve of customDragCurve in place of the bcType's table), bcBands ([{ velocity, bc }] by
// falling velocity: each BC from its velocity up; below the slowest band, bc), coriolis
// ({ latitude, azimuth } in degrees, north and clockwise from north positive) }. All but the
// first eight may be left out.
function newFlight(settings) {
  var densityRatio = settings.densityRatio === undefined ? 1 : settings.densityRatio;
  return {
    scheme: settings.scheme,
    dt: settings.timeStep,
    maxTime: settings.maxTime,
    maxX: settings.maxX === undefined ? Infinity : settings.maxX,
    minVx: settings.minVx === undefined ? -Infinity : settings.minVx,
    velocity: settings.velocity,
    k: settings.bc * RETARDATION_CONSTANT,
    curve: settings.curve || dragCurveFor(settings.bcType),
    bands: settings.bcBands && settings.bcBands.length > 0 ? bandTable(settings.bcBands, settings.bc, densityRatio) : null,
    coriolis: settings.coriolis ? coriolisTerms(settings.coriolis) : null,
    sightHeight: settings.sightHeight,
    speedOfSound: settings.speedOfSound,
    densityRatio: densityRatio,
    headDrag: settings.headDrag || 0,
    crossWind: settings.crossWind || 0,
    watchSight: settings.watchSight === true,
    floorIn: settings.floorIn === undefined ? -Infinity : settings.floorIn,
    // The state, set by launchFlight and kept up to date at each report and at the end.
    x: 0, y: 0, z: 0, vx: 0, vy: 0, vz: 0, t: 0,
    steps: 0, // integration steps of this flight
    // What watchSight notes (x in ft, 0 while not found; peakY in ft, -Infinity before a step).
    peakY: -Infinity, riseX: 0, fallX: 0, floorX: 0,
    reportX: Infinity,
    done: false,
  };
}

// BCs by speed for the flight loop: band i holds from floors[i] fps up to the band above it; the
// last entry, from -Infinity, is the load's own BC below the slowest band. ks and rhoPerKs are
// each band's bc x 4790 and density / that, so that a step only picks them.
function bandTable(bands, bc, densityRatio) {
  var n = bands.length + 1;
  var floors = new Float64Array(n);
  var ks = new Float64Array(n);
  var rhoPerKs = new Float64Array(n);
  for (var i = 0; i < n; i++) {
    floors[i] = i < n - 1 ? bands[i].velocity : -Infinity;
    ks[i] = (i < n - 1 ? bands[i].bc : bc) * RETARDATION_CONSTANT;
    rhoPerKs[i] = densityRatio / ks[i];
  }
  return { floors: floors, ks: ks, rhoPerKs: rhoPerKs };
}

// The band of speed v, starting from the band of the step before: a flight slows (or, falling
// steeply, speeds up) through the bands one at a time, so this is one or two comparisons.
function bandAt(floors, band, v) {
  while (v < floors[band]) band++;
  while (band > 0 && v >= floors[band - 1]) band--;
  return band;
}

// The Coriolis acceleration -2 Omega x v as coefficients of the velocity components in the
// flight's frame. With latitude L and azimuth A, the earth's axis there is Omega (cos L cos A,
// sin L, -cos L sin A) in (downrange, up, right); the frame's z is to the left, so:
//   ax = 2 Omega (sin L vz - cos L sin A vy)
//   ay = 2 Omega cos L (sin A vx - cos A vz)       firing east (A = 90) lifts the bullet
//   az = 2 Omega (cos L cos A vy - sin L vx)       north of the equator, to the right
function coriolisTerms(place) {
  var latitude = place.latitude * Math.PI / 180;
  var azimuth = place.azimuth * Math.PI / 180;
  var w = 2 * EARTH_ROTATION;
  var sinL = Math.sin(latitude), cosL = Math.cos(latitude);
  var sinA = Math.sin(azimuth), cosA = Math.cos(azimuth);
  return { xz: w * sinL, xy: -w * cosL * sinA, yx: w * cosL * sinA, yz: -w * cosL * cosA, zy: w * cosL * cosA, zx: -w * sinL };
}

// The state at the muzzle for a launch angle theta (rad) above the line of sight.
function launchFlight(f, theta) {
  f.x = 0;
  f.y = -f.sightHeight / 12;
  f.z = 0;
  f.vx = f.velocity * Math.cos(theta);
  f.vy = f.velocity * Math.sin(theta);
  f.vz = 0;
  f.t = 0;
  f.steps = 0;
  f.peakY = -Infinity;
  f.riseX = 0;
  f.fallX = 0;
  f.floorX = 0;
  f.reportX = Infinity;
  f.done = false;
}

// A report that ends the flight where it is.
function endFlight(f) {
  f.done = true;
}

// Flies f from its state until its report or its limits end it. The drag deceleration at speed v
// is D = Cd(v / a) x v^2 / (bc x 4790) x density ratio, acting against the velocity; the lateral
// equation adds the crosswind's pull, crossWind x D / v. With BCs by speed, bc is the band's of
// speed v; with the earth's rotation, the Coriolis acceleration is added to the three. Each
// step's new velocities are first predicted with products (see the note on predicted steps in
// drag-model.js) and then computed exactly; the exact ones are kept.
function flyFlight(f, report) {
  var curve = f.curve;
  var slopes = curve.slopes;
  var offsets = curve.offsets;
  var a = f.speedOfSound;
  var perA = 1 / a;
  var k = f.k;
  var rho = f.densityRatio;
  var rhoPerK = rho / k;
  // BCs by speed: k and density / k are the band's, picked at each step.
  var banded = f.bands !== null;
  var floors = banded ? f.bands.floors : null;
  var bandKs = banded ? f.bands.ks : null;
  var bandRhoPerKs = banded ? f.bands.rhoPerKs : null;
  var band = 0;
  var coriolis = f.coriolis !== null;
  var cxz = 0, cxy = 0, cyx = 0, cyz = 0, czy = 0, czx = 0;
  if (coriolis) {
    cxz = f.coriolis.xz; cxy = f.coriolis.xy; cyx = f.coriolis.yx;
    cyz = f.coriolis.yz; czy = f.coriolis.zy; czx = f.coriolis.zx;
  }
  var headDrag = f.headDrag;
  var wind = f.crossWind;
  // Without crosswind or the earth's rotation nothing moves sideways (vz stays 0), and the
  // lateral terms are skipped.
  var lateral = wind !== 0 || coriolis;
  var dt = f.dt;
  var halfDt = 0.5 * dt;
  var g = GRAVITY_FPS2;
  var heun = f.scheme === FLIGHT_HEUN;
  var semiImplicit = f.scheme === FLIGHT_SEMI_IMPLICIT;
  var maxTime = f.maxTime;
  var maxX = f.maxX;
  var minVx = f.minVx;
  var watchSight = f.watchSight;
  var floorIn = f.floorIn;
  var peakY = f.peakY, riseX = f.riseX, fallX = f.fallX, floorX = f.floorX;
  var x = f.x, y = f.y, z = f.z, vx = f.vx, vy = f.vy, vz = f.vz, t = f.t;
  var steps = f.steps;
  var reportX = f.reportX;
  for (;;) {
    if (x >= reportX) {
      f.x = x; f.y = y; f.z = z; f.vx = vx; f.vy = vy; f.vz = vz; f.t = t; f.steps = steps;
      report(f);
      if (f.done) break;
      reportX = f.reportX;
    }
    var lastY = y;
    var v = Math.sqrt(vx * vx + vy * vy + vz * vz);
    if (banded) {
      band = bandAt(floors, band, v);
      k = bandKs[band];
      rhoPerK = bandRhoPerKs[band];
    }
    // The Coriolis acceleration at the step's start, the same in the prediction and the step.
    var cax = 0, cay = 0, caz = 0;
    if (coriolis) {
      cax = cxz * vz + cxy * vy;
      cay = cyx * vx + cyz * vz;
      caz = czy * vy + czx * vx;
    }

    // The prediction: drag / speed as (offset + slope x Mach) x speed x density / k.
    var i = curve.hint;
    var q = (offsets[i] + slopes[i] * (v * perA)) * v * rhoPerK;
    var qax = -q * vx - headDrag;
    var qay = -q * vy - g;
    var qaz = q * (wind - vz);
    if (coriolis) {
      qax += cax;
      qay += cay;
      qaz += caz;
    }
    var nvx, nvy, nvz;
    if (heun) {
      var qvx = vx + qax * dt;
      var qvy = vy + qay * dt;
      var qvz = vz + qaz * dt;
      var qv = Math.sqrt(qvx * qvx + qvy * qvy + qvz * qvz);
      var qRhoPerK = banded ? bandRhoPerKs[bandAt(floors, band, qv)] : rhoPerK;
      var qq = (offsets[i] + slopes[i] * (qv * perA)) * qv * qRhoPerK;
      var qax2 = -qq * qvx - headDrag;
      var qay2 = -qq * qvy - g;
      var qaz2 = qq * (wind - qvz);
      if (coriolis) {
        qax2 += cxz * qvz + cxy * qvy;
        qay2 += cyx * qvx + cyz * qvz;
        qaz2 += czy * qvy + czx * qvx;
      }
      nvx = vx + (qax + qax2) * halfDt;
      nvy = vy + (qay + qay2) * halfDt;
      nvz = vz + (qaz + qaz2) * halfDt;
    } else {
      nvx = vx + qax * dt;
      nvy = vy + qay * dt;
      nvz = vz + qaz * dt;
    }

    // The step itself.
    var cd = dragCoefficientOf(curve, v / a);
    var d = cd * (v * v) / k * rho;
    var ax = -d * vx / v - headDrag;
    var ay = -d * vy / v - g;
    var az = lateral ? -d * vz / v + wind * (cd * v / k * rho) : 0;
    if (coriolis) {
      ax += cax;
      ay += cay;
      az += caz;
    }
    var evx, evy, evz;
    if (heun) {
      var pvx = vx + ax * dt;
      var pvy = vy + ay * dt;
      var pvz = vz + az * dt;
      var pv = Math.sqrt(pvx * pvx + pvy * pvy + pvz * pvz);
      var pk = banded ? bandKs[bandAt(floors, band, pv)] : k;
      var pcd = dragCoefficientOf(curve, pv / a);
      var pd = pcd * (pv * pv) / pk * rho;
      var pax = -pd * pvx / pv - headDrag;
      var pay = -pd * pvy / pv - g;
      var paz = lateral ? -pd * pvz / pv + wind * (pcd * pv / pk * rho) : 0;
      if (coriolis) {
        pax += cxz * pvz + cxy * pvy;
        pay += cyx * pvx + cyz * pvz;
        paz += czy * pvy + czx * pvx;
      }
      var mx = (ax + pax) / 2;
      var my = (ay + pay) / 2;
      var mz = lateral ? (az + paz) / 2 : 0;
      x += vx * dt + 0.5 * mx * dt * dt;
      y += vy * dt + 0.5 * my * dt * dt;
      z += vz * dt + 0.5 * mz * dt * dt;
      evx = vx + mx * dt;
      evy = vy + my * dt;
      evz = vz + mz * dt;
    } else {
      evx = vx + ax * dt;
      evy = vy + ay * dt;
      evz = vz + az * dt;
      if (semiImplicit) {
        x += evx * dt;
        y += evy * dt;
        z += evz * dt;
      } else {
        x += vx * dt;
        y += vy * dt;
        z += vz * dt;
      }
    }
    if (!Object.is(nvx, evx) || !Object.is(nvy, evy) || !Object.is(nvz, evz)) {
      nvx = evx;
      nvy = evy;
      nvz = evz;
    }
    vx = nvx;
    vy = nvy;
    vz = nvz;
    t += dt;
    steps++;
    if (watchSight) {
      if (y > peakY) peakY = y;
      if (riseX === 0 && lastY < 0 && y >= 0) riseX = x;
      else if (riseX !== 0 && lastY > 0 && y <= 0) fallX = x;
      if (floorX === 0 && 12 * y < floorIn) floorX = x;
    }
    if (t >= maxTime || x > maxX || vx < minVx || vy < FLIGHT_MIN_VY) break;
  }
  f.x = x; f.y = y; f.z = z; f.vx = vx; f.vy = vy; f.vz = vz; f.t = t; f.steps = steps;
  f.peakY = peakY; f.riseX = riseX; f.fallX = fallX; f.floorX = floorX;
}

// Height (ft) at the first step that reaches zeroX feet downrange, or where the flight ends
// before it, for a launch at theta.
function zeroingHeight(f, theta, zeroX) {
  launchFlight(f, theta);
  f.reportX = zeroX;
  flyFlight(f, endFlight);
  return f.y;
}

// The launch angle that puts the bullet on the line of sight at zeroX feet: bisection between 0
// and maxAngle; a flight that ends above the line of sight was launched too high. The steps of
// all its flights are added to `counter.steps`.
function zeroAngle(f, zeroX, maxAngle, halvings, counter) {
  var low = 0;
  var high = maxAngle;
  for (var i = 0; i < halvings; i++) {
    var mid = (low + high) / 2;
    var height = zeroingHeight(f, mid, zeroX);
    counter.steps += f.steps;
    if (height > 0) high = mid;
    else low = mid;
  }
  return (low + high) / 2;
}

Object.assign(globalThis, { FLIGHT_HEUN, FLIGHT_EULER, FLIGHT_SEMI_IMPLICIT, EARTH_ROTATION, newFlight, launchFlight, flyFlight, endFlight, zeroingHeight, zeroAngle });
})();
