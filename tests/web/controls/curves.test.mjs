// curves.test.mjs: the heights of the reflectance curves (R⊥, R∥ and their
// mean, the plot's three polylines) against the program's printed numbers,
// in headless chromium.
//
// For a few settings of n and both directions, each curve is read where it
// passes the current angle, every 5 degrees, Brewster's angle and the
// critical angle, and must stand at the reflectance the bridge prints there
// ("perpendicular" and "parallel", the panel's digits: the same squares as the curves, but
// printed, so that a swap of the full values that feed only the curves is
// seen). Where 0 and 90 degrees, 0 and 100 % lie is read from the plot
// itself, its tick labels and grid lines; which line is which from its
// legend.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test curves.test.mjs
//
// Depends on: browser.mjs and suite.mjs (chromium through puppeteer-core),
// node's test runner.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { keysTo, settle, shown } from '../harness/browser.mjs';
import { closeClean, keepProgram, opened } from '../harness/suite.mjs';

// The most a curve may stand off the printed number, in percent: the
// print's own rounding (0.05) and the plot's coordinates (two decimals).
const TOLERANCE = 0.06;

// The plot as it is drawn: its lines, texts (with the text following each
// line, for the legend) and polylines.
function readPlot(page) {
  return page.evaluate(() => {
    const svg = document.getElementById('curves-plot');
    const at = (e, name) => Number(e.getAttribute(name));
    const lines = Array.from(svg.querySelectorAll('line'), (l) => ({
      x1: at(l, 'x1'), y1: at(l, 'y1'), x2: at(l, 'x2'), y2: at(l, 'y2'),
      stroke: l.getAttribute('stroke'), dash: l.getAttribute('stroke-dasharray'),
      label: l.nextElementSibling && l.nextElementSibling.tagName === 'text'
        ? l.nextElementSibling.textContent : null,
    }));
    const texts = Array.from(svg.querySelectorAll('text'), (t) => ({
      x: at(t, 'x'), y: at(t, 'y'), text: t.textContent.trim(),
    }));
    const polylines = Array.from(svg.querySelectorAll('polyline'), (p) => ({
      stroke: p.getAttribute('stroke'), dash: p.getAttribute('stroke-dasharray'),
      points: p.getAttribute('points').trim().split(/\s+/)
        .map((xy) => xy.split(',').map(Number)),
    }));
    return { lines, texts, polylines };
  });
}

// A linear map through the places of two values, held to every other tick.
function scale(ticks, name) {
  const low = ticks.find((t) => t.value === Math.min(...ticks.map((u) => u.value)));
  const high = ticks.find((t) => t.value === Math.max(...ticks.map((u) => u.value)));
  const per = (high.at - low.at) / (high.value - low.value);
  const map = { toValue: (at) => low.value + (at - low.at) / per };
  for (const t of ticks) {
    assert.ok(Math.abs(map.toValue(t.at) - t.value) < 1e-6, `${name} tick ${t.value} off its line`);
  }
  return map;
}

// The plot's axes from its own drawing: the angle ticks are the row of
// numbers that share a y (0 to 90), each at its tick's x; the reflectance
// ticks the column that share an x (0 to 100), each on the grid line
// nearest to it.
function axes(plot) {
  const numbers = plot.texts.filter((t) => /^\d+$/.test(t.text));
  const row = numbers.filter((t) => numbers.filter((u) => u.y === t.y).length >= 5);
  const column = numbers.filter((t) => numbers.filter((u) => u.x === t.x).length >= 5);
  assert.deepEqual(row.map((t) => Number(t.text)).filter((v) => v === 0 || v === 90), [0, 90],
    'the angle axis\'s ticks');
  assert.ok(column.some((t) => t.text === '0') && column.some((t) => t.text === '100'),
    'the reflectance axis\'s ticks');
  const styled = (l) => plot.polylines.some((p) => p.stroke === l.stroke && p.dash === l.dash);
  const across = plot.lines.filter((l) => l.y1 === l.y2 && !styled(l));
  const angle = scale(row.map((t) => ({ value: Number(t.text), at: t.x })), 'angle');
  const reflectance = scale(column.map((t) => {
    const grid = across.reduce((a, b) => (Math.abs(b.y1 - t.y) < Math.abs(a.y1 - t.y) ? b : a));
    return { value: Number(t.text), at: grid.y1 };
  }), 'reflectance');
  return { angle, reflectance };
}

// The three curves as [angle in degrees, reflectance in percent] points,
// each named by the label its legend line carries.
function curves(plot) {
  const { angle, reflectance } = axes(plot);
  const found = {};
  for (const line of plot.polylines) {
    const legend = plot.lines.find((l) => l.label && l.stroke === line.stroke &&
      l.dash === line.dash);
    assert.ok(legend, `no legend for the line ${line.stroke} ${line.dash}`);
    const name = /R⊥/.test(legend.label) ? 'perpendicular' : /R∥/.test(legend.label) ? 'parallel'
      : /平均|mean/.test(legend.label) ? 'mean' : legend.label;
    found[name] = line.points.map(([x, y]) => [angle.toValue(x), reflectance.toValue(y)]);
  }
  assert.deepEqual(Object.keys(found).sort(), ['mean', 'parallel', 'perpendicular'], 'the curves in the legend');
  return found;
}

// The points of a curve where it passes an angle: its point at the angle
// (to 0.01 degree, as precise as the plot's coordinates give it), else
// the points on either side.
function pointsAt(curve, angle) {
  const at = curve.filter(([a]) => Math.abs(a - angle) < 0.006);
  if (at.length) return at;
  const before = curve.filter(([a]) => a < angle).pop();
  const after = curve.find(([a]) => a > angle);
  assert.ok(before && after, `the curve does not pass ${angle} degrees`);
  return [before, after];
}

// Settings [n, angle, mode] from the start by keys: both directions at
// n 1.50, total reflection at water's n, and diamond from the air.
const SETTINGS = [
  [1.50, 30.0, 1],
  [1.50, 30.0, 2],
  [1.33, 72.3, 2],
  [2.42, 67.5, 1],
];

describe('the reflectance curves stand at the program\'s numbers', () => {
  for (const setting of SETTINGS) {
    const title = `n ${setting[0].toFixed(2)}, ${setting[1].toFixed(1)} degrees, ` +
      `direction ${setting[2]}`;
    it(title, async () => {
      const tab = await opened({ beforeLoad: keepProgram });
      const { page } = tab;
      await page.click('#curves-button');
      assert.equal(await shown(page, '#curves'), true);
      await page.evaluate((keys) => {
        for (const [key, times] of keys) {
          for (let i = 0; i < times; i++) {
            window.dispatchEvent(new KeyboardEvent('keydown', { key }));
          }
        }
      }, keysTo(...setting));
      await settle(page);
      // The program's printed numbers: at the current angle from its state,
      // elsewhere from its optics for the state's n (as the keys left it).
      const bridge = await page.evaluate(() => {
        const program = window.testProgram;
        const s = JSON.parse(program.ccall('page_state', 'string', [], []));
        return {
          state: s,
          angles: JSON.parse(program.ccall('page_angles', 'string', ['number', 'number'],
            [s.exact.n, s.mode])),
        };
      });
      const { state } = bridge;
      assert.equal(state.n, setting[0].toFixed(2));
      assert.equal(state.angle, setting[1].toFixed(1));
      const printed = async (angle) => page.evaluate((en, angle, mode) => JSON.parse(
        window.testProgram.ccall('page_optics', 'string', ['number', 'number', 'number'],
          [en, angle, mode])), state.exact.n, angle, state.mode);
      const shownCurves = curves(await readPlot(page));
      const angles = [state.exact.angle];
      for (let a = 5; a <= 85; a += 5) angles.push(a);
      if (bridge.angles.brewster !== null) angles.push(bridge.angles.brewster_exact);
      if (bridge.angles.critical !== null) angles.push(bridge.angles.critical_exact);
      assert.equal(bridge.angles.critical !== null, setting[2] === 2,
        'a critical angle from the material only');
      let checked = 0;
      for (const angle of angles) {
        for (const name of ['perpendicular', 'parallel', 'mean']) {
          for (const [a, height] of pointsAt(shownCurves[name], angle)) {
            const exact = Math.abs(a - state.exact.angle) < 0.006 ? state
              : await printed(Math.round(a * 100) / 100);
            const want = name === 'mean' ? (Number(exact.perpendicular) + Number(exact.parallel)) / 2
              : Number(exact[name]);
            assert.ok(Math.abs(height - want) <= TOLERANCE,
              `${name} at ${a.toFixed(2)} degrees: the curve at ${height.toFixed(3)} %, ` +
              `the program prints ${exact.perpendicular} / ${exact.parallel}`);
            checked++;
          }
        }
      }
      assert.ok(checked >= angles.length * 3);
      await closeClean(tab);
    });
  }
});
