// logic.test.mjs: the page's pure logic, in node, as tables: a link's
// fragment read and written (page/fragment.js), a value checked against the
// program's range and step and the keys counted to it (page/values.js), a
// value typed into a field (page/numbers.js read, then put on the grid), the
// angle a drag of the incident ray asks for, the language a browser's tag
// and its list of preferred languages name (page/languages.js), and the
// worksheet's rows for a spreadsheet (page/csv.js).
//
// The program's limits here are written by hand as page_limits gives them
// at the program's own values (page/page.h); the page reads them from the
// program.
//
// Usage: node --test logic/logic.test.mjs
//
// Depends on: node's test runner, the page's modules above.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { csvText, pastedText } from '../../../page/csv.js';
import { fragmentOf, readFragment } from '../../../page/fragment.js';
import { languageOf, preferredLanguage } from '../../../page/languages.js';
import { readNumber } from '../../../page/numbers.js';
import { dragAngle, onGrid, rayDistance, readPlain, stepsTo } from '../../../page/values.js';

const LIMITS = {
  angle: { min: '0.1', max: '89.9', step: '0.1', decimals: 1 },
  n: { min: '1.01', max: '5.00', step: '0.01', decimals: 2 },
};
const LANGUAGES = ['ja', 'en', 'zh-Hans', 'zh-Hant', 'ko', 'es', 'pt-BR', 'fr', 'de', 'ar', 'hi',
  'id'];

describe('a link\'s fragment', () => {
  // [fragment, what it asks for, the views it turns on, the parts refused]
  const cases = [
    ['', {}, [], []],
    ['#', {}, [], []],
    ['#lang=de&n=1.50&angle=56.3&mode=1', { lang: 'de', n: 1.5, angle: 56.3, mode: '1' }, [], []],
    ['#n=1.50&', { n: 1.5 }, [], []],
    ['#&&angle=0.1&&', { angle: 0.1 }, [], []],
    ['#angle=89.9', { angle: 89.9 }, [], []],
    ['#angle=90.0', {}, [], ['angle=90.0']],
    ['#angle=0.04', {}, [], ['angle=0.04']],
    ['#angle=0.05', { angle: 0.1 }, [], []],
    ['#n=1.006', { n: 1.01 }, [], []],
    ['#n=1.00', {}, [], ['n=1.00']],
    ['#n=5.004', { n: 5 }, [], []],
    ['#n=5.01', {}, [], ['n=5.01']],
    ['#angle=abc', {}, [], ['angle=abc']],
    ['#angle=4,5', {}, [], ['angle=4,5']],
    ['#angle=', {}, [], ['angle=']],
    ['#angle=4.5e1', { angle: 45 }, [], []],
    ['#mode=3', {}, [], ['mode=3']],
    ['#mode=2&mode=1', { mode: '2' }, [], ['mode=1']],
    ['#lang=xx', {}, [], ['lang=xx']],
    ['#lang=pt-br', {}, [], ['lang=pt-br']],
    ['#labels=1&view=projector&predict=1&sound=1',
      { labels: '1', view: 'projector', predict: '1', sound: '1' },
      ['labels', 'projector', 'predict', 'sound'], []],
    ['#labels=0', {}, [], ['labels=0']],
    ['#view=1', {}, [], ['view=1']],
    ['#colour=red&n=1.5', { n: 1.5 }, [], ['colour=red']],
    ['#n', {}, [], ['n']],
    ['#n=1=2', {}, [], ['n=1=2']],
    // Links the page refuses with its message (link/link.test.mjs), and
    // what of them it would have taken: a value out of range beside good
    // parts, the angle's end beside a good n, a part that is no setting,
    // two bad parts, a setting named again, a number that is not plain, a
    // language the page does not have, with and without a region.
    ['#n=9&angle=45.0&mode=1', { angle: 45, mode: '1' }, [], ['n=9']],
    ['#n=1.50&angle=90.0', { n: 1.5 }, [], ['angle=90.0']],
    ['#zoom=2', {}, [], ['zoom=2']],
    ['#zoom=2&angle=abc', {}, [], ['zoom=2', 'angle=abc']],
    ['#n=1.5&n=1.6', { n: 1.5 }, [], ['n=1.6']],
    ['#n=1.50&n=1.60', { n: 1.5 }, [], ['n=1.60']],
    ['#n=0x2', {}, [], ['n=0x2']],
    ['#lang=xx&n=1.50', { n: 1.5 }, [], ['lang=xx']],
    ['#lang=de-CH', {}, [], ['lang=de-CH']],
    ['#lang=', {}, [], ['lang=']],
    ['#labels=2', {}, [], ['labels=2']],
    // Empty parts, at the end and among the others, are no parts.
    ['#n=1.50&angle=30.0&mode=2&', { n: 1.5, angle: 30, mode: '2' }, [], []],
    ['#&n=1.50&&angle=30.0&mode=2', { n: 1.5, angle: 30, mode: '2' }, [], []],
  ];
  it('asks for what it names, and refuses what it cannot', () => {
    for (const [fragment, wanted, views, refused] of cases) {
      const read = readFragment(fragment, LIMITS, LANGUAGES);
      assert.deepEqual(read.wanted, wanted, fragment);
      assert.deepEqual(read.views.map((v) => v.name), views, fragment);
      assert.deepEqual(read.refused, refused, fragment);
    }
  });

  it('of a state reads back as that state', () => {
    const s = { n: '1.50', angle: '56.3', mode: 2 };
    const fragment = fragmentOf(s, 'fr', ['projector', 'labels']);
    assert.equal(fragment, '#lang=fr&n=1.50&angle=56.3&mode=2&labels=1&view=projector');
    const read = readFragment(fragment, LIMITS, LANGUAGES);
    assert.deepEqual(read.wanted, { lang: 'fr', n: 1.5, angle: 56.3, mode: '2', labels: '1',
      view: 'projector' });
    assert.deepEqual(read.refused, []);
  });
});

describe('a value for a setting', () => {
  it('is put on the setting\'s grid, within its range', () => {
    // [number, setting, result]
    const cases = [
      [45, 'angle', { value: 45 }], [0.1, 'angle', { value: 0.1 }], [89.9, 'angle', { value: 89.9 }],
      [89.94, 'angle', { value: 89.9 }], [89.96, 'angle', { problem: 'range' }],
      [0, 'angle', { problem: 'range' }], [-5, 'angle', { problem: 'range' }],
      [56.34, 'angle', { value: 56.3 }], [1.333, 'n', { value: 1.33 }], [5, 'n', { value: 5 }],
      [1, 'n', { problem: 'range' }], [NaN, 'n', { problem: 'nan' }],
      [Infinity, 'angle', { problem: 'nan' }], ['45', 'angle', { problem: 'nan' }],
    ];
    for (const [number, name, result] of cases) {
      assert.deepEqual(onGrid(number, LIMITS[name]), result, `${number} for ${name}`);
    }
  });

  it('is reached in the keys\' steps from the program\'s value as it drifted', () => {
    // The program steps by repeated addition: 45 + 0.1 + 0.1 is not 45.2.
    const drifted = 45 + 0.1 + 0.1;
    const cases = [
      [45, 45, 'angle', 0], [45, 45.1, 'angle', 1], [45, 44.9, 'angle', -1],
      [drifted, 45.2, 'angle', 0], [drifted, 89.9, 'angle', 447], [0.1, 89.9, 'angle', 898],
      [1.33, 1.5, 'n', 17], [1.33, 1.01, 'n', -32], [1.01, 5, 'n', 399],
    ];
    for (const [current, value, name, steps] of cases) {
      assert.equal(stepsTo(current, value, LIMITS[name]), steps, `${current} to ${value}`);
    }
  });

  // What is typed into a field of the Japanese page (written as the page
  // writes its numbers, with the point) and what the field makes of it.
  it('typed into a field is on the setting\'s grid, or out of range, or no number', () => {
    const cases = [
      ['95', 'angle', { problem: 'range' }], ['0', 'angle', { problem: 'range' }],
      ['', 'angle', { problem: 'nan' }], ['1e', 'angle', { problem: 'nan' }],
      ['72.3', 'angle', { value: 72.3 }], ['12', 'angle', { value: 12 }],
      ['5.01', 'n', { problem: 'range' }], ['1', 'n', { problem: 'range' }],
      ['-1.5', 'n', { problem: 'range' }], ['..', 'n', { problem: 'nan' }],
      ['2.42', 'n', { value: 2.42 }], ['1.34', 'n', { value: 1.34 }],
    ];
    for (const [typed, name, result] of cases) {
      assert.deepEqual(onGrid(readNumber(typed, 'ja'), LIMITS[name]), result, `"${typed}" for ${name}`);
    }
  });

  it('written plainly in a link is a number only when plain', () => {
    const cases = [['1.50', 1.5], [' 56.3 ', 56.3], ['+2', 2], ['.5', 0.5], ['4.5e1', 45],
      ['4,5', NaN], ['', NaN], ['0x10', NaN], ['1.2.3', NaN], ['١٫٥', NaN]];
    for (const [written, number] of cases) {
      assert.ok(Object.is(readPlain(written), number), `${written}: ${readPlain(written)}`);
    }
  });
});

describe('a drag of the incident ray', () => {
  const at = { x: 400, y: 300 };
  it('asks for the angle from the normal on the light\'s side', () => {
    // [pointer, mode, angle]: the light comes from the upper left from the
    // air (mode 1), from the lower left from the material (mode 2).
    const cases = [
      [{ x: 300, y: 200 }, 1, 45], [{ x: 300, y: 400 }, 2, 45],
      [{ x: 400, y: 100 }, 1, 0.1], [{ x: 100, y: 299 }, 1, 89.8],
      [{ x: 100, y: 300 }, 1, 89.9], [{ x: 500, y: 200 }, 1, 0.1],
      [{ x: 400 - 100 * Math.tan(30 * Math.PI / 180), y: 200 }, 1, 30],
      [{ x: 400 - 173.2, y: 400 }, 2, 60],
    ];
    for (const [p, mode, angle] of cases) {
      assert.equal(dragAngle(p, mode, at, LIMITS.angle), angle, `${p.x},${p.y} in mode ${mode}`);
    }
  });
});

describe('the distance of a press from the incident ray', () => {
  const at = { x: 400, y: 300 };
  const frame = { width: 800, height: 600 };
  it('is measured to the ray as drawn, from the point of incidence to the edge', () => {
    // [pointer, mode, angle, distance], worked by hand: at 45 degrees from
    // the air the ray runs to (100, 0), from the material to (100, 600); a
    // point beyond an end is as far as that end; at 89.5 degrees a point on
    // the boundary 300 pixels left lies 300 sin 0.5 below it; 173.2 for 100 tan 60
    // misses the ray by 0.0051 sin 30.
    const cases = [
      [{ x: 250, y: 150 }, 1, 45, 0], [{ x: 400, y: 300 }, 1, 45, 0],
      [{ x: 300, y: 300 }, 1, 45, 100 / Math.SQRT2], [{ x: 250, y: 450 }, 2, 45, 0],
      [{ x: 50, y: -50 }, 1, 45, 50 * Math.SQRT2], [{ x: 500, y: 400 }, 1, 45, 100 * Math.SQRT2],
      [{ x: 250, y: 150 }, 2, 45, 150 * Math.SQRT2],
      [{ x: 400, y: 150 }, 1, 56.3, 150 * Math.sin(56.3 * Math.PI / 180)],
      [{ x: 400, y: 400 }, 2, 60, 100 * Math.sin(60 * Math.PI / 180)],
      [{ x: 400 - 173.2, y: 400 }, 2, 60, 0.0025], [{ x: 100, y: 300 }, 1, 89.5, 2.6180],
    ];
    for (const [p, mode, angle, distance] of cases) {
      const d = rayDistance(p, mode, angle, at, frame);
      assert.ok(Math.abs(d - distance) < 0.001, `${p.x},${p.y} at ${angle} in mode ${mode}: ${d}`);
    }
  });
});

describe('a browser\'s language tag', () => {
  it('names the page\'s language of that tongue', () => {
    const cases = [
      ['ja', 'ja'], ['ja-JP', 'ja'], ['EN-us', 'en'], ['en_GB', 'en'], ['de-AT', 'de'],
      ['de-CH-1996', 'de'], ['pt', 'pt-BR'], ['pt-PT', 'pt-BR'], ['pt-br', 'pt-BR'],
      ['zh', 'zh-Hans'], ['zh-CN', 'zh-Hans'], ['zh-SG', 'zh-Hans'], ['zh-Hans-CN', 'zh-Hans'],
      ['zh-TW', 'zh-Hant'], ['zh-HK', 'zh-Hant'], ['zh-MO', 'zh-Hant'], ['zh-Hant', 'zh-Hant'],
      ['in', 'id'], ['in-ID', 'id'], ['id-ID', 'id'], ['ar-EG', 'ar'], ['hi-IN', 'hi'],
      ['ko-KR', 'ko'], ['es-419', 'es'], ['fr-CA', 'fr'],
      ['nl', null], ['it-IT', null], ['', null], ['i', null],
    ];
    for (const [tag, language] of cases) {
      assert.equal(languageOf(tag, LANGUAGES), language, tag);
    }
  });

  it('first of the browser\'s that the page has is chosen, else English', () => {
    // [the browser's preferred languages, the page's language]
    const cases = [
      [['nl-NL', 'in-ID', 'en'], 'id'], [['it', 'nl'], 'en'], [[], 'en'],
      [['de-AT', 'en'], 'de'], [['zh-TW', 'zh'], 'zh-Hant'], [['zh-CN'], 'zh-Hans'],
      [['zh-HK'], 'zh-Hant'], [['pt-PT'], 'pt-BR'], [['sv', 'fr-CA', 'en'], 'fr'],
      [['sv', 'nb'], 'en'], [['ar-EG'], 'ar'], [['ja-JP'], 'ja'], [['hi-IN', 'en-IN'], 'hi'],
      [['id'], 'id'], [['ko-KR'], 'ko'], [['es-419'], 'es'], [['en-GB', 'de'], 'en'],
    ];
    for (const [wanted, language] of cases) {
      assert.equal(preferredLanguage(wanted, LANGUAGES), language, wanted.join(','));
    }
  });
});

describe('the worksheet\'s rows', () => {
  const header = ['angle of incidence (°)', 'angle of refraction (°)', 'R⊥ (%)', 'R∥ (%)',
    'mean (%)'];
  const rows = ['45.00,32.12,5.23,0.27,2.75', '72.30,,100.00,100.00,100.00'];
  it('are comma separated with the point where the point is the decimal sign', () => {
    assert.equal(csvText(header, rows, '.'),
      'angle of incidence (°),angle of refraction (°),R⊥ (%),R∥ (%),mean (%)\r\n' +
      '45.00,32.12,5.23,0.27,2.75\r\n72.30,,100.00,100.00,100.00\r\n');
  });

  it('are semicolon separated with the comma where the comma is', () => {
    assert.equal(csvText(header, rows, ','),
      'angle of incidence (°);angle of refraction (°);R⊥ (%);R∥ (%);mean (%)\r\n' +
      '45,00;32,12;5,23;0,27;2,75\r\n72,30;;100,00;100,00;100,00\r\n');
  });

  it('paste as tab-separated cells with the language\'s decimal sign', () => {
    assert.equal(pastedText(header, rows, ','),
      'angle of incidence (°)\tangle of refraction (°)\tR⊥ (%)\tR∥ (%)\tmean (%)\r\n' +
      '45,00\t32,12\t5,23\t0,27\t2,75\r\n72,30\t\t100,00\t100,00\t100,00\r\n');
  });
});
