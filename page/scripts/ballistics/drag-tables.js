// The two standard drag functions: drag coefficient of the G1 and G7 reference projectiles by
// Mach number, ascending. These are the application's own values and are used as listed.
/* exported G1_DRAG_TABLE, G7_DRAG_TABLE */

(function () {

// G1: flat base, 2-calibre ogive nose.
var G1_DRAG_TABLE = [
  { mach: 0.00, cd: 0.2629 }, { mach: 0.05, cd: 0.2558 }, { mach: 0.10, cd: 0.2487 }, { mach: 0.15, cd: 0.2413 },
  { mach: 0.20, cd: 0.2344 }, { mach: 0.25, cd: 0.2278 }, { mach: 0.30, cd: 0.2214 }, { mach: 0.35, cd: 0.2155 },
  { mach: 0.40, cd: 0.2104 }, { mach: 0.45, cd: 0.2061 }, { mach: 0.50, cd: 0.2032 }, { mach: 0.55, cd: 0.2020 },
  { mach: 0.60, cd: 0.2034 }, { mach: 0.65, cd: 0.2165 }, { mach: 0.70, cd: 0.2230 }, { mach: 0.75, cd: 0.2313 },
  { mach: 0.80, cd: 0.2417 }, { mach: 0.85, cd: 0.2546 }, { mach: 0.875, cd: 0.2706 }, { mach: 0.90, cd: 0.2901 },
  { mach: 0.925, cd: 0.3182 }, { mach: 0.95, cd: 0.3544 }, { mach: 0.975, cd: 0.3994 }, { mach: 1.00, cd: 0.4412 },
  { mach: 1.025, cd: 0.4788 }, { mach: 1.05, cd: 0.5089 }, { mach: 1.075, cd: 0.5323 }, { mach: 1.10, cd: 0.5503 },
  { mach: 1.125, cd: 0.5642 }, { mach: 1.15, cd: 0.5751 }, { mach: 1.175, cd: 0.5835 }, { mach: 1.20, cd: 0.5900 },
  { mach: 1.25, cd: 0.5986 }, { mach: 1.30, cd: 0.6030 }, { mach: 1.35, cd: 0.6047 }, { mach: 1.40, cd: 0.6043 },
  { mach: 1.45, cd: 0.6024 }, { mach: 1.50, cd: 0.5994 }, { mach: 1.55, cd: 0.5955 }, { mach: 1.60, cd: 0.5910 },
  { mach: 1.65, cd: 0.5861 }, { mach: 1.70, cd: 0.5807 }, { mach: 1.75, cd: 0.5752 }, { mach: 1.80, cd: 0.5695 },
  { mach: 1.85, cd: 0.5637 }, { mach: 1.90, cd: 0.5580 }, { mach: 1.95, cd: 0.5523 }, { mach: 2.00, cd: 0.5467 },
  { mach: 2.05, cd: 0.5413 }, { mach: 2.10, cd: 0.5360 }, { mach: 2.15, cd: 0.5309 }, { mach: 2.20, cd: 0.5259 },
  { mach: 2.25, cd: 0.5211 }, { mach: 2.30, cd: 0.5164 }, { mach: 2.35, cd: 0.5119 }, { mach: 2.40, cd: 0.5076 },
  { mach: 2.45, cd: 0.5034 }, { mach: 2.50, cd: 0.4994 }, { mach: 2.60, cd: 0.4919 }, { mach: 2.70, cd: 0.4850 },
  { mach: 2.80, cd: 0.4786 }, { mach: 2.90, cd: 0.4727 }, { mach: 3.00, cd: 0.4672 }, { mach: 3.10, cd: 0.4621 },
  { mach: 3.20, cd: 0.4573 }, { mach: 3.30, cd: 0.4528 }, { mach: 3.40, cd: 0.4486 }, { mach: 3.50, cd: 0.4447 },
  { mach: 3.60, cd: 0.4409 }, { mach: 3.70, cd: 0.4374 }, { mach: 3.80, cd: 0.4340 }, { mach: 3.90, cd: 0.4308 },
  { mach: 4.00, cd: 0.4278 }, { mach: 4.20, cd: 0.4221 }, { mach: 4.40, cd: 0.4168 }, { mach: 4.60, cd: 0.4120 },
  { mach: 4.80, cd: 0.4075 }, { mach: 5.00, cd: 0.4032 }
];

// G7: long 7.5-degree boat-tail, 10-calibre secant ogive.
var G7_DRAG_TABLE = [
  { mach: 0.00, cd: 0.1198 }, { mach: 0.05, cd: 0.1197 }, { mach: 0.10, cd: 0.1196 }, { mach: 0.15, cd: 0.1194 },
  { mach: 0.20, cd: 0.1193 }, { mach: 0.25, cd: 0.1194 }, { mach: 0.30, cd: 0.1194 }, { mach: 0.35, cd: 0.1194 },
  { mach: 0.40, cd: 0.1193 }, { mach: 0.45, cd: 0.1193 }, { mach: 0.50, cd: 0.1194 }, { mach: 0.55, cd: 0.1193 },
  { mach: 0.60, cd: 0.1194 }, { mach: 0.65, cd: 0.1197 }, { mach: 0.70, cd: 0.1202 }, { mach: 0.725, cd: 0.1207 },
  { mach: 0.75, cd: 0.1215 }, { mach: 0.775, cd: 0.1226 }, { mach: 0.80, cd: 0.1242 }, { mach: 0.825, cd: 0.1266 },
  { mach: 0.85, cd: 0.1306 }, { mach: 0.875, cd: 0.1368 }, { mach: 0.90, cd: 0.1464 }, { mach: 0.925, cd: 0.1660 },
  { mach: 0.95, cd: 0.2054 }, { mach: 0.975, cd: 0.2993 }, { mach: 1.00, cd: 0.3803 }, { mach: 1.025, cd: 0.4015 },
  { mach: 1.05, cd: 0.4043 }, { mach: 1.075, cd: 0.4034 }, { mach: 1.10, cd: 0.4014 }, { mach: 1.125, cd: 0.3987 },
  { mach: 1.15, cd: 0.3955 }, { mach: 1.175, cd: 0.3920 }, { mach: 1.20, cd: 0.3884 }, { mach: 1.25, cd: 0.3809 },
  { mach: 1.30, cd: 0.3732 }, { mach: 1.35, cd: 0.3657 }, { mach: 1.40, cd: 0.3584 }, { mach: 1.50, cd: 0.3450 },
  { mach: 1.55, cd: 0.3390 }, { mach: 1.60, cd: 0.3335 }, { mach: 1.65, cd: 0.3285 }, { mach: 1.70, cd: 0.3240 },
  { mach: 1.75, cd: 0.3199 }, { mach: 1.80, cd: 0.3162 }, { mach: 1.85, cd: 0.3127 }, { mach: 1.90, cd: 0.3095 },
  { mach: 1.95, cd: 0.3066 }, { mach: 2.00, cd: 0.3038 }, { mach: 2.05, cd: 0.3012 }, { mach: 2.10, cd: 0.2988 },
  { mach: 2.15, cd: 0.2965 }, { mach: 2.20, cd: 0.2944 }, { mach: 2.25, cd: 0.2924 }, { mach: 2.30, cd: 0.2905 },
  { mach: 2.35, cd: 0.2888 }, { mach: 2.40, cd: 0.2872 }, { mach: 2.45, cd: 0.2857 }, { mach: 2.50, cd: 0.2842 },
  { mach: 2.55, cd: 0.2829 }, { mach: 2.60, cd: 0.2816 }, { mach: 2.65, cd: 0.2804 }, { mach: 2.70, cd: 0.2793 },
  { mach: 2.75, cd: 0.2783 }, { mach: 2.80, cd: 0.2774 }, { mach: 2.85, cd: 0.2765 }, { mach: 2.90, cd: 0.2757 },
  { mach: 2.95, cd: 0.2750 }, { mach: 3.00, cd: 0.2743 }, { mach: 3.10, cd: 0.2730 }, { mach: 3.20, cd: 0.2718 },
  { mach: 3.30, cd: 0.2708 }, { mach: 3.40, cd: 0.2699 }, { mach: 3.50, cd: 0.2691 }, { mach: 3.60, cd: 0.2684 },
  { mach: 3.70, cd: 0.2678 }, { mach: 3.80, cd: 0.2672 }, { mach: 3.90, cd: 0.2667 }, { mach: 4.00, cd: 0.2662 },
  { mach: 4.20, cd: 0.2654 }, { mach: 4.40, cd: 0.2647 }, { mach: 4.60, cd: 0.2641 }, { mach: 4.80, cd: 0.2636 },
  { mach: 5.00, cd: 0.2632 }
];

Object.assign(globalThis, { G1_DRAG_TABLE, G7_DRAG_TABLE });
})();
