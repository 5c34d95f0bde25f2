// curves.test.mjs: the reflectance curves panel, in headless chromium: its
// button, its plot and its table against the program's numbers, its named
// angles, and its layout from a projector to a phone.
//
// The panel opens with its disclosure button; its table has the bridge's
// rows (every 5 degrees and the current angle in its place) and marks total
// reflection in both languages; its plot names Brewster's angle, and from
// the material the critical angle arcsin(1 / n) and where the picture shows
// total reflection from, for the seven materials, and follows n; each curve
// (R⊥, R∥ and their mean, the plot's three polylines) stands at the
// reflectance the bridge prints where it passes the current angle, every 5
// degrees, Brewster's angle and the critical angle ("perpendicular" and
// "parallel", the panel's digits: the same squares as the curves, but
// printed, so that a swap of the full values that feed only the curves is
// seen), where 0 and 90 degrees, 0 and 100 % lie read from the plot itself,
// its tick labels and grid lines, and which line is which from its legend;
// the curves' text grows with their room, is never smaller than the page's,
// and no grid line runs through a label; axe-core finds nothing with it open.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test controls/curves.test.mjs
//
// Depends on: harness/browser.mjs and harness/suite.mjs (chromium through
// puppeteer-core), harness/drive-page.mjs (the panel's numbers as shown),
// harness/access.mjs (axe-core), harness/png.mjs (screenshots), node's test
// runner.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { keysTo, pressTo, sendActions, settle, shown, typeKeys } from '../harness/browser.mjs';
import { violations } from '../harness/access.mjs';
import { pageCurves } from '../harness/drive-page.mjs';
import { shot } from '../harness/png.mjs';
import { closeClean, opened, programState, secondProgram } from '../harness/suite.mjs';

// The curves panel as it shows its numbers: the table's rows (their cells'
// text, and whether the row is the current angle's) and the plot's texts.
const curvesShown = (page) => page.evaluate(pageCurves);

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
      const tab = await opened();
      const { page } = tab;
      await page.click('#curves-button');
      assert.equal(await shown(page, '#curves'), true);
      await typeKeys(page, keysTo(...setting));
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

describe('the reflectance curves', () => {
  // Opens the curves panel of a tab with its disclosure button.
  async function openCurves(page) {
    assert.equal(await page.$eval('#curves-button', (e) => e.getAttribute('aria-controls')),
      'curves');
    assert.equal(await page.$eval('#curves-button', (e) => e.ariaExpanded), 'false');
    assert.equal(await shown(page, '#curves'), false);
    await page.click('#curves-button');
    assert.equal(await page.$eval('#curves-button', (e) => e.ariaExpanded), 'true');
    assert.equal(await shown(page, '#curves'), true);
  }

  // The bridge's optics for the table's angles and for the keys' own values
  // of a setting, from a second instance of the program in the page that
  // never runs: the same page_optics, reached as the keys step the values.
  async function bridgeRows(page, n, angle, mode) {
    await secondProgram(page);
    return page.evaluate(async (n, angle, mode) => {
      const program = window.bridge;
      const read = (en, th) => JSON.parse(program.ccall('page_optics', 'string',
        ['number', 'number', 'number'], [en, th, mode]));
      // The program's keys step by repeated addition from 1.33 and 45.0.
      let en = 1.33;
      let th = 45.0;
      while (en.toFixed(2) !== n.toFixed(2)) en = n > en ? en + 0.01 : en - 0.01;
      while (th.toFixed(1) !== angle.toFixed(1)) th = angle > th ? th + 0.1 : th - 0.1;
      // Every 5 degrees, and the current angle in its place, in place of a
      // row with the same printed angle.
      const current = read(en, th);
      const rows = [];
      // In total reflection the refraction angle's cell names it.
      const refraction = (o) => (o.total ? '全反射 total internal reflection' : o.refraction);
      for (let a = 5; a <= 85; a += 5) {
        const o = read(en, a);
        if (o.angle !== current.angle) rows.push([o.angle, refraction(o), o.perpendicular, o.parallel, false]);
      }
      rows.push([current.angle, refraction(current), current.perpendicular, current.parallel, true]);
      return rows.sort((x, y) => Number(x[0]) - Number(y[0]));
    }, n, angle, mode);
  }

  const STATES = [
    { name: 'air into glass', to: [1.50, 30.0, 1] },
    { name: 'glass into air', to: [1.50, 30.0, 2] },
    { name: 'glass into air in total reflection', to: [1.50, 72.3, 2] },
  ];
  for (const { name, to } of STATES) {
    it(`the table has the bridge's numbers, ${name}`, async () => {
      const tab = await opened();
      const { page } = tab;
      await openCurves(page);
      await typeKeys(page, keysTo(...to));
      const shown = (await curvesShown(page)).rows;
      assert.deepEqual(shown, await bridgeRows(page, ...to));
      assert.equal(shown.filter((r) => r[4]).length, 1);
      if (to[1] === 72.3) assert.deepEqual(shown.find((r) => r[4]), ['72.3',
        '全反射 total internal reflection', '100.0', '100.0', true]);
      await closeClean(tab);
    });
  }

  it('the plot names Brewster\'s angle, and the critical angle from the material', async () => {
    const tab = await opened();
    const { page } = tab;
    await openCurves(page);
    const texts = async () => (await curvesShown(page)).texts;
    await typeKeys(page, keysTo(1.50, 56.3, 1));
    let plot = await texts();
    assert.ok(plot.includes('ブルースター角 56.3° Brewster\'s angle'), plot.join(' | '));
    assert.ok(plot.includes('入射角 56.3° angle of incidence'), plot.join(' | '));
    assert.ok(!plot.some((t) => /臨界角|critical/.test(t)), plot.join(' | '));
    await typeKeys(page, [['2', 1]]);
    plot = await texts();
    assert.ok(plot.includes('臨界角 41.8° critical angle'), plot.join(' | '));
    assert.ok(plot.includes('ブルースター角 33.7° Brewster\'s angle'), plot.join(' | '));
    assert.ok(plot.includes('全反射 total internal reflection'), plot.join(' | '));
    // The axes in both languages, the English marked as such.
    assert.ok(plot.includes('入射角 (°) angle of incidence'), plot.join(' | '));
    assert.ok(plot.includes('反射率 (%) reflectance'), plot.join(' | '));
    const english = await page.$$eval('#curves-plot tspan', (ts) => ts.every((t) =>
      t.getAttribute('lang') === 'en'));
    assert.ok(english);
    // R⊥, R∥ and their mean differ in dashes as well as colour.
    const lines = await page.$$eval('#curves-plot polyline', (ls) => ls.map((l) =>
      [l.getAttribute('stroke'), l.getAttribute('stroke-dasharray')]));
    assert.equal(lines.length, 3);
    assert.equal(new Set(lines.map((l) => l[0])).size, 3);
    assert.equal(new Set(lines.map((l) => l[1])).size, 3);
    // The plot follows n.
    await typeKeys(page, [['+', 1]]);
    assert.ok((await texts()).includes('臨界角 41.5° critical angle'));
    await closeClean(tab);
  });

  it('is clean for axe-core, open', async () => {
    const tab = await opened();
    const { page } = tab;
    await openCurves(page);
    await typeKeys(page, keysTo(1.50, 30.0, 2));
    assert.deepEqual(await violations(page), []);
    await closeClean(tab);
  });
});

describe('the curves\' named angles', () => {
  // The seven materials: Brewster's angle from the air, arctan(n), and from
  // the material, arctan(1 / n); the critical angle arcsin(1 / n); and the
  // first 0.1 degree step at which the program's picture shows total
  // reflection (its threshold is a sine of 0.9999: the first step with
  // n sin(angle) > 0.9999), where that is not the critical angle as named.
  // REF: worked out by hand with a calculator; E. Hecht, Optics, 4.6 and
  // 4.7 (glass: Brewster 56.3 and 33.7, critical 41.8; diamond: 24.4).
  const MATERIALS = [
    { n: '1.31', brewster: ['52.6', '37.4'], critical: '49.8', from: null },
    { n: '1.33', brewster: ['53.1', '36.9'], critical: '48.8', from: null },
    { n: '1.49', brewster: ['56.1', '33.9'], critical: '42.2', from: null },
    { n: '1.50', brewster: ['56.3', '33.7'], critical: '41.8', from: '41.9' },
    { n: '1.52', brewster: ['56.7', '33.3'], critical: '41.1', from: '41.2' },
    { n: '1.62', brewster: ['58.3', '31.7'], critical: '38.1', from: '38.2' },
    { n: '2.42', brewster: ['67.5', '22.5'], critical: '24.4', from: '24.5' },
  ];

  for (const mode of [1, 2]) {
    it(`names Brewster's${mode === 2 ? ', the critical angle and total reflection' : ' angle'}` +
       ` for the seven materials, ${mode === 1 ? 'from the air' : 'from the material'}`, async () => {
      const tab = await opened({ fragment: mode === 2 ? '#mode=2' : '' });
      const { page } = tab;
      await page.click('#curves-button');
      for (const { n, brewster, critical, from } of MATERIALS) {
        await page.click(`button[data-n="${n}"]`);
        await settle(page);
        const plot = (await curvesShown(page)).texts;
        const shown = `n ${n}: ${plot.join(' | ')}`;
        assert.ok(plot.includes(`ブルースター角 ${brewster[mode - 1]}° Brewster's angle`), shown);
        if (mode === 1) {
          assert.ok(!plot.some((t) => /臨界角|critical|全反射|total/.test(t)), shown);
          continue;
        }
        assert.ok(plot.includes(`臨界角 ${critical}° critical angle`), shown);
        assert.ok(plot.includes('全反射 total internal reflection'), shown);
        if (from === null) {
          assert.ok(!plot.some((t) => /から|from/.test(t)), shown);
        } else {
          assert.ok(plot.includes(`${from}° から from ${from}°`), shown);
        }
      }
      await closeClean(tab);
    });
  }

  it('names for glass the step from which the picture shows total reflection', async () => {
    const tab = await opened({ fragment: '#n=1.50&angle=41.8&mode=2' });
    assert.equal((await programState(tab.page)).total, false, 'total reflection at 41.8');
    await sendActions(tab.page, [['key', 'ArrowRight']]);
    await settle(tab.page);
    const s = await programState(tab.page);
    assert.equal(s.angle, '41.9');
    assert.equal(s.total, true, 'no total reflection at 41.9');
    await closeClean(tab);
  });

  // The rows: every 5 degrees, the current angle's in place of the one it
  // prints as (17 rows at 30.0, 18 at 48.8).
  const TABLES = [
    // Glass, from the material at 30 degrees: total reflection from 41.9 on,
    // so in every row from 45 degrees.
    { fragment: '#n=1.50&angle=30.0&mode=2', rows: 17, total: ['45.0', '50.0', '55.0', '60.0',
      '65.0', '70.0', '75.0', '80.0', '85.0'] },
    // Water, at 48.8 degrees: the current row too.
    { fragment: '#n=1.33&angle=48.8&mode=2', rows: 18, total: ['48.8', '50.0', '55.0', '60.0',
      '65.0', '70.0', '75.0', '80.0', '85.0'] },
    { fragment: '#n=1.50&angle=30.0&mode=1', rows: 17, total: [] },
  ];
  for (const { fragment, rows: count, total } of TABLES) {
    it(`the table marks its total reflection rows in both languages, ${fragment}`, async () => {
      const tab = await opened({ fragment });
      await tab.page.click('#curves-button');
      await settle(tab.page);
      // The rows' cells: angle, refraction cell, R⊥, R∥.
      const rows = (await curvesShown(tab.page)).rows.map((r) => r.slice(0, 4));
      assert.equal(rows.length, count);
      const marked = rows.filter((r) => r[1] === '全反射 total internal reflection').map((r) => r[0]);
      assert.deepEqual(marked, total);
      for (const row of rows) {
        if (total.includes(row[0])) {
          assert.deepEqual(row.slice(2), ['100.0', '100.0'], row.join(' | '));
        } else {
          assert.match(row[1], /^\d+\.\d$/, row.join(' | '));
        }
      }
      const en = await tab.page.$$eval('#curves-table tbody td [lang="en"]', (es) =>
        es.map((e) => e.textContent));
      assert.equal(en.length, total.length);
      await closeClean(tab);
    });
  }
});

describe('the curves', () => {
  // The plot's texts as drawn: their size on the screen, their box, and
  // the plot's box and the body's text size.
  function plotText(page) {
    return page.evaluate(() => {
      const plot = document.getElementById('curves-plot');
      const texts = [...plot.querySelectorAll('text')].map((e) => {
        const r = e.getBoundingClientRect();
        const m = e.getScreenCTM();
        return {
          text: e.textContent,
          size: parseFloat(getComputedStyle(e).fontSize) * Math.hypot(m.a, m.b),
          box: { left: r.left, right: r.right, top: r.top, bottom: r.bottom },
        };
      });
      const r = plot.getBoundingClientRect();
      const panel = document.getElementById('curves');
      const room = panel.clientWidth - parseFloat(getComputedStyle(panel).paddingLeft) -
        parseFloat(getComputedStyle(panel).paddingRight);
      return {
        texts,
        room,
        plot: { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width },
        body: parseFloat(getComputedStyle(document.body).fontSize),
      };
    });
  }

  // Windows from a projector to a phone; glass from the material into the
  // air at 30 degrees has every kind of label.
  const WINDOWS = [
    { width: 1920, height: 1080 },
    { width: 1280, height: 720 },
    { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  ];
  it('grow with their room, their text inside and never smaller than the page\'s', async () => {
    const widths = [];
    for (const size of WINDOWS) {
      const tab = await opened({ size, curves: true });
      await pressTo(tab.page, 1.5, 30, 2);
      const { texts, room, plot, body } = await plotText(tab.page);
      const where = `${size.width} x ${size.height}`;
      const NAMES = ['90', '100', '入射角 (°)', '反射率 (%)', 'R⊥', '平均', '臨界角', 'ブルースター角',
        '全反射'];
      for (const name of NAMES) {
        assert.ok(texts.some((t) => t.text.startsWith(name)), `no "${name}" on ${where}`);
      }
      for (const { text, size: drawn, box } of texts) {
        assert.ok(drawn >= body - 0.01,
          `"${text}" at ${drawn.toFixed(2)} px, the body's text ${body} px, on ${where}`);
        assert.ok(box.left >= plot.left - 0.5 && box.right <= plot.right + 0.5 &&
          box.top >= plot.top - 0.5 && box.bottom <= plot.bottom + 0.5,
          `"${text}" outside the plot on ${where}`);
      }
      assert.ok(plot.width >= room - 1, `the plot ${plot.width} px wide in ${room} px on ${where}`);
      widths.push(plot.width);
      await closeClean(tab);
    }
    // On the projector the plot has half as much room again as at 1280 x 720.
    assert.ok(widths[0] >= widths[1] * 1.25,
      `${widths[0]} px on 1920 x 1080, ${widths[1]} px on 1280 x 720`);
  });

  it('have no grid line running through the total reflection label', async () => {
    const tab = await opened({ size: { width: 1920, height: 1080 }, curves: true });
    // Glass from the material into the air: the label's middle is past 60 degrees.
    await pressTo(tab.page, 1.5, 30, 2);
    const { label, sixty } = await tab.page.evaluate(() => {
      const texts = [...document.querySelectorAll('#curves-plot text')];
      const label = texts.find((t) => t.textContent.startsWith('全反射'))
        .getBoundingClientRect();
      const tick = texts.find((t) => t.textContent === '60').getBoundingClientRect();
      return {
        label: { x: label.x, y: label.y, width: label.width, height: label.height },
        sixty: tick.x + tick.width / 2,
      };
    });
    assert.ok(sixty > label.x && sixty < label.x + label.width,
      'the 60 degree line is not under the label');
    // The grid's colour (#333) anywhere in the label's box along that line.
    const seen = await shot(tab.page,
      { x: Math.round(sixty) - 2, y: label.y + 1, width: 4, height: label.height - 2 });
    const grid = seen.pixels.filter(([r, g, b]) => Math.abs(r - 51) < 10 && Math.abs(g - 51) < 10 &&
      Math.abs(b - 51) < 10);
    assert.equal(grid.length, 0, `${grid.length} pixels of the grid line in the label`);
    await closeClean(tab);
  });
  it('have no marked angle\'s line running through the total reflection labels', async () => {
    const tab = await opened({ size: { width: 1920, height: 1080 }, curves: true });
    // Glass from the material into the air at 60 degrees: the current
    // angle's red line crosses the band under both of its labels (total
    // reflection, and from 41.9 degrees).
    await pressTo(tab.page, 1.5, 60, 2);
    const boxes = await tab.page.evaluate(() => {
      const svg = document.getElementById('curves-plot');
      const red = [...svg.querySelectorAll('line')].find((l) => l.getAttribute('stroke') === '#ff5252')
        .getBoundingClientRect();
      const labels = [...svg.querySelectorAll('text')].filter((t) =>
        t.textContent.startsWith('全反射') || t.textContent.includes('41.9'));
      return { x: red.x + red.width / 2, labels: labels.map((t) => {
        const b = t.getBoundingClientRect();
        return { text: t.textContent, x: b.x, y: b.y, width: b.width, height: b.height };
      }) };
    });
    assert.equal(boxes.labels.length, 2, JSON.stringify(boxes.labels));
    for (const label of boxes.labels) {
      assert.ok(boxes.x > label.x && boxes.x < label.x + label.width,
        `the current angle's line is not under "${label.text}"`);
      const seen = await shot(tab.page,
        { x: Math.round(boxes.x) - 2, y: Math.round(label.y) + 1, width: 4,
          height: Math.round(label.height) - 2 });
      const line = seen.pixels.filter(([r, g, b]) => r > 200 && g < 120 && b < 120);
      assert.equal(line.length, 0, `${line.length} pixels of the red line in "${label.text}"`);
    }
    await closeClean(tab);
  });
});
