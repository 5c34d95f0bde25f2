// engines.test.mjs: the browser page in one engine (chromium, firefox or
// webkit), loaded from file://, against the program itself: built natively
// with the page's raster and driven by the same keys (reference.mjs), so
// that no engine, and none of the page's script, is its own reference.
//
// In the engine the page must draw the program's first frame under its own
// title, draw the program's frames after the same typed keys and clicks on
// its on-screen keys and write the program's numbers of them in its
// readout, show the ended notice after a quit key and the start frame again
// after Start again; its teacher's controls (fields, sliders, material
// buttons, a drag on the picture) must each leave the program's frame of
// the same state reached by keys, and its curves panel the program's
// numbers, every text of its plot laid out; after a slider, a value taken in a field, Esc in a field and a
// drag on the picture the program's keys must reach the program; its
// labels and projector view must be chromium's; and it must meet no error,
// no policy violation and no request for another file on the way.
// Apart from these, the page's languages: a link, the language menu and the
// browser's preferred languages each choose the language, and a link's page
// has chromium's frame and readout in it; in Arabic each number keeps its
// unit on its right and → raises the angle on the slider and the keys. (A link's state and a bad link's
// message in each engine: link/link.test.mjs.)
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html REFRACTION_ENGINE=firefox \
//        REFRACTION_RASTER_FRAMES=build/tests/raster_frames node --test engines/engines.test.mjs
// (webkit under xvfb-run -a: its browser has no headless mode).
//
// Depends on: harness/engine.mjs (the engine, its driver and the program),
// harness/drive-chromium.mjs (chromium's languages, the reference for the
// others'), harness/browser.mjs, page/values.js (the angle a drag asks for),
// node's test runner.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import * as chromium from '../harness/drive-chromium.mjs';
import { STEPS, keysTo } from '../harness/browser.mjs';
import { TITLE, WAIT } from '../harness/drive.mjs';
import {
  DRIVERS, ENGINE, PAGE, closeClean, engineAndProgram, message,
} from '../harness/engine.mjs';
import { pageBidiFaults, pageRaising } from '../languages/bidi.mjs';
import { dragAngle } from '../../../page/values.js';

// n presses of a typed key, as actions.
const typed = (key, n = 1) => Array(n).fill(['key', key]);

// Sequences from the start state, each action ["key", KEY] (typed) or
// ["click", KEY] (its on-screen key, clicked), and the setting they end at;
// every action draws a new frame.
const SEQUENCES = [
  ['typed keys raise n and the angle', [...typed('+', 3), ...typed('ArrowRight', 4)],
    [1.36, 45.4, 1]],
  ['clicked keys lower n and the angle',
    [['click', '-'], ['click', '-'], ['click', 'ArrowLeft'], ['click', 'ArrowLeft']],
    [1.31, 44.8, 1]],
  ['from the material into the air past the critical angle (total reflection)',
    [['click', '2'], ...typed('+', 20)], [1.53, 45.0, 2]],
  ['typed and clicked keys mixed, back into the material',
    [['key', '2'], ['click', 'ArrowRight'], ['key', '-'], ['click', '1'], ['key', 'ArrowLeft']],
    [1.32, 45.0, 1]],
];

// The teacher's controls, each used from the start state (in direction 2
// after its key, where the setting says so), and the setting it must bring
// the program to through its keys.
const CONTROLS = [
  ['the angle field, typed and Enter', (tab) => tab.typeIn('#angle-field', '72.3'),
    [1.33, 72.3, 1]],
  ['the n field, typed and Enter', (tab) => tab.typeIn('#n-field', '2.42'), [2.42, 45.0, 1]],
  ['the angle slider, moved', (tab) => tab.slide('#angle-slider', '12.5'), [1.33, 12.5, 1]],
  ['the n slider, moved', (tab) => tab.slide('#n-slider', '1.01'), [1.01, 45.0, 1]],
  ['the glass button', (tab) => tab.clickOn('button[data-n="1.50"]'), [1.50, 45.0, 1]],
  ['the diamond button, from the material', (tab) => tab.clickOn('button[data-n="2.42"]'),
    [2.42, 45.0, 2]],
];

// What typed into a field it must refuse, and the word its message has.
const REFUSED = [
  ['#angle-field', '95', /範囲/, /out of range/i],
  ['#n-field', '..', /数値ではありません/, /not a number/i],
];

// Drags on the picture (canvas pixels) from the incident ray's side, in a
// direction.
const DRAGS = [
  ['up the incident ray, from the air', 1, [250, 150], [100, 190]],
  ['up the incident ray, from the material', 2, [250, 450], [120, 390]],
];

// The keys a list of actions presses, typed or clicked.
const keysOf = (actions) => actions.map(([, key]) => key);

// The last frame's hash, the frames drawn and the readout after the
// actions, in a fresh page of an engine, once the readout says the
// program's numbers of state (it is written once the keys have rested).
async function run(engine, actions, state) {
  const tab = await engine.open(PAGE);
  for (const [kind, key] of actions) {
    if (kind === 'key') await tab.keys([key]);
    else await tab.click(key);
  }
  const result = { hash: await tab.frameHash(), frames: await tab.frames() };
  result.readout = await readoutOnce(tab, state);
  await closeClean(tab);
  return result;
}

// The parts of the readout that carry the program's numbers of a state
// (the bridge's printed digits, the panel's), in Japanese and in English.
function readoutParts(s) {
  const from = s.mode === 1;
  return {
    ja: [from ? '空中から物質中へ' : '物質中から空中へ', `屈折率 ${s.n}`,
      `入射角 ${s.angle}°`, s.total ? '全反射' : `屈折角 ${s.refraction}°`,
      `⊥偏光 ${s.perpendicular}%`, `∥偏光 ${s.parallel}%`],
    en: [from ? 'From the air into the material' : 'From the material into the air',
      `refractive index ${s.n}`, `angle of incidence ${s.angle}°`,
      s.total ? 'total internal reflection occurs' : `angle of refraction ${s.refraction}°`,
      `⊥ (perpendicular) ${s.perpendicular}%`, `∥ (parallel) ${s.parallel}%`],
  };
}

// The readout of a page, {ja, en}, once its English says the numbers of a
// state, or as it is after a bounded wait; the Japanese is written with it.
async function readoutOnce(tab, state) {
  const en = await tab.textWith('#readout-en', readoutParts(state).en);
  return { ja: await tab.value('#readout-main'), en };
}

// Whether a readout says the program's numbers of a state, in both
// languages.
function assertSays(readout, state) {
  const parts = readoutParts(state);
  for (const language of ['ja', 'en']) {
    for (const part of parts[language]) {
      assert.ok(readout[language].includes(part), `"${part}" is not in "${readout[language]}"`);
    }
  }
}

describe(`the page in ${ENGINE}`, { timeout: 300000 }, () => {
  // The engine, and the program natively, whose frames and numbers the
  // engine must show.
  const suite = engineAndProgram();
  const { keyed } = suite;

  it('draws the program\'s first frame under its title, and says its numbers', async () => {
    const { engine, start } = suite;
    const tab = await engine.open(PAGE);
    // The page's title, in its language (Japanese) with the English after it.
    assert.equal(await tab.title(), `光の反射/屈折 ${TITLE}`);
    assert.equal(await tab.frames(), 1);
    assert.equal(await tab.frameHash(), start.hash);
    assert.equal(await tab.shown('#canvas'), true);
    assert.equal(await tab.shown('#ended'), false);
    assertSays(await readoutOnce(tab, start.state), start.state);
    await closeClean(tab);
  });

  for (const [name, actions, setting] of SEQUENCES) {
    it(`${name}: the program's frame and numbers`, async () => {
      const want = await suite.reference.after(keysOf(actions));
      assert.deepEqual([want.state.n, want.state.angle, want.state.mode],
        [setting[0].toFixed(2), setting[1].toFixed(1), setting[2]], 'the program\'s setting');
      assert.notEqual(want.hash, suite.start.hash);
      const got = await run(suite.engine, actions, want.state);
      assert.equal(got.frames, actions.length + 1, 'a frame for each action');
      assert.equal(got.hash, want.hash, 'the last frame differs from the program\'s');
      assertSays(got.readout, want.state);
    });
  }

  for (const [name, use, setting] of CONTROLS) {
    it(`${name} draws the program's frame of its keys to ${setting.join(', ')}`, async () => {
      const want = await keyed(setting);
      const tab = await suite.engine.open(PAGE);
      if (setting[2] === 2) await tab.keys(['2']);
      const before = await tab.frames();
      await use(tab);
      assert.equal(await tab.frames(), before + 1, 'one frame for all the keys');
      assert.equal(await tab.frameHash(), want.hash, 'the frame differs from the program\'s');
      // The controls follow the program.
      assert.equal(await tab.value('#n-field'), setting[0].toFixed(2));
      assert.equal(await tab.value('#angle-field'), setting[1].toFixed(1));
      // NOTE: engines write a slider's value in their own digits (45 or 45.0).
      assert.equal(Number(await tab.value('#n-slider')), setting[0]);
      assert.equal(Number(await tab.value('#angle-slider')), setting[1]);
      await closeClean(tab);
    });
  }

  for (const [field, text, ja, en] of REFUSED) {
    it(`${field} refuses "${text}" with its message and draws nothing`, async () => {
      const tab = await suite.engine.open(PAGE);
      await tab.typeIn(field, text);
      const place = field.replace('-field', '-message');
      const said = await message(tab, place);
      assert.match(said.ja, ja);
      assert.match(said.en, en);
      assert.equal(await tab.attribute(field, 'aria-invalid'), 'true');
      assert.equal(await tab.frames(), 1);
      assert.equal(await tab.frameHash(), suite.start.hash);
      await closeClean(tab);
    });
  }

  // A student types as the page's language writes: its decimal sign, or
  // the point, key by key; or, as an input method gives them, the
  // language's own digits. [fragment, field, typed, how, the setting, the
  // field's text after]. The field shows the value as the readout does.
  const TYPED = [
    ['#lang=de', '#angle-field', '4,5', 'keys', [1.33, 4.5, 1], '4,5'],
    ['#lang=fr', '#n-field', '1,5', 'keys', [1.5, 45.0, 1], '1,50'],
    ['#lang=es', '#angle-field', '4,5', 'keys', [1.33, 4.5, 1], '4,5'],
    ['#lang=pt-BR', '#n-field', '1,5', 'keys', [1.5, 45.0, 1], '1,50'],
    ['#lang=id', '#angle-field', '12,5', 'keys', [1.33, 12.5, 1], '12,5'],
    ['#lang=de', '#angle-field', '4.5', 'keys', [1.33, 4.5, 1], '4,5'],
    ['#lang=ar', '#n-field', '\u0661\u066b\u0665', 'whole', [1.5, 45.0, 1], '1.50'],
    ['#lang=hi', '#n-field', '\u0967.\u096b', 'whole', [1.5, 45.0, 1], '1.50'],
  ];
  for (const [fragment, field, text, how, setting, shown] of TYPED) {
    it(`${field} takes "${text}" typed in ${fragment}`, async () => {
      const want = await keyed(setting);
      const tab = await suite.engine.open(PAGE, fragment);
      if (how === 'keys') await tab.typeIn(field, text);
      else await tab.fill(field, text);
      assert.equal(await tab.frameHash(), want.hash, 'the frame differs from the program\'s');
      assert.equal(await tab.value(field), shown);
      assert.equal(await tab.attribute(field, 'aria-invalid'), null);
      await closeClean(tab);
    });
  }

  // A prediction typed with the language's decimal sign is the number meant:
  // glass refracts 30 degrees from the air to 19.5 (printed), 1.0 more
  // than 18.5, in the language's own form.
  it('a prediction typed "18,5" in Spanish is 18.5 degrees', async () => {
    const tab = await suite.engine.open(PAGE, '#lang=es&n=1.50&angle=30.0&mode=1&predict=1');
    await tab.typeIn('#prediction', '18,5');
    await tab.clickOn('#reveal');
    const said = await tab.textWith('#predict-result', ['19,5']);
    assert.match(said, /\+1,0°/);
    await closeClean(tab);
  });

  for (const [name, mode, from, to] of DRAGS) {
    it(`a drag ${name} draws the program's frame of its keys`, async () => {
      // The angle the place asks for, with the program's point of incidence
      // and range of angles.
      const limits = await suite.reference.limits();
      const asked = dragAngle({ x: to[0], y: to[1] }, mode, limits.incidence, limits.angle);
      const tab = await suite.engine.open(PAGE);
      if (mode === 2) await tab.keys(['2']);
      await tab.drag(from, to);
      const angle = Number(await tab.value('#angle-field'));
      // The pointer lands on whole page pixels, a little off the place asked for.
      assert.ok(Math.abs(angle - asked) < 0.25, `${angle} degrees, ${asked} asked for`);
      const want = await keyed([1.33, angle, mode]);
      assert.equal(await tab.frameHash(), want.hash, 'the frame differs from the program\'s');
      await closeClean(tab);
    });
  }

  it('the curves panel opens with its button, with the program\'s numbers', async () => {
    const setting = [1.50, 72.3, 2];
    const tab = await suite.engine.open(PAGE);
    await tab.keysAtOnce(keysTo(...setting));
    assert.equal(await tab.attribute('#curves-button', 'aria-expanded'), 'false');
    assert.equal(await tab.shown('#curves'), false);
    await tab.clickOn('#curves-button');
    assert.equal(await tab.attribute('#curves-button', 'aria-expanded'), 'true');
    assert.equal(await tab.shown('#curves'), true);
    const shown = await tab.curves();
    await closeClean(tab);
    // The program's rows: every 5 degrees, and the current angle in its
    // place, in place of a row with the same printed angle.
    const { state } = await keyed(setting);
    // A row in total reflection names it in place of a refraction angle.
    const refraction = (o) => (o.total ? '全反射 total internal reflection' : o.refraction);
    const rows = [[state.angle, refraction(state), state.perpendicular, state.parallel, true]];
    for (let a = 5; a <= 85; a += 5) {
      const o = await suite.reference.optics(state.exact.n, a, state.mode);
      if (o.angle !== state.angle) rows.push([o.angle, refraction(o), o.perpendicular, o.parallel, false]);
    }
    rows.sort((x, y) => Number(x[0]) - Number(y[0]));
    assert.deepEqual(shown.rows, rows);
    const angles = await suite.reference.angles(state.exact.n, state.mode);
    assert.equal(angles.critical, '41.8', 'the critical angle of n 1.50, arcsin(1 / 1.50)');
    for (const text of [`臨界角 ${angles.critical}° critical angle`,
      `ブルースター角 ${angles.brewster}° Brewster's angle`]) {
      assert.ok(shown.texts.includes(text), `"${text}" is not in ${shown.texts.join(' | ')}`);
    }
    // NOTE: WebKitGTK under a Japanese locale (drive-webkit.mjs) lays out
    // no SVG text in a generic family alone.
    assert.deepEqual(shown.unboxed, [], 'the plot\'s texts drawn nowhere');
  });

  for (const key of ['Escape', 'q']) {
    it(`"${key}" shows the ended notice; Start again brings the start frame`, async () => {
      const tab = await suite.engine.open(PAGE);
      await tab.keys(['ArrowRight', key]);
      assert.equal(await tab.shown('#ended'), true, 'the ended notice');
      await tab.restart();
      assert.equal(await tab.shown('#ended'), false, 'the ended notice after Start again');
      assert.equal(await tab.frames(), 1);
      assert.equal(await tab.frameHash(), suite.start.hash);
      // The fresh page answers keys again.
      await tab.keys(['ArrowRight']);
      assert.equal(await tab.frames(), 2);
      await closeClean(tab);
    });
  }

  // Focus and keys: after each way of leaving a control, or of taking the
  // picture, where the keyboard is and the program's keys that then reach
  // the program, read as the page's controls show the program's setting.
  describe('the keyboard after a control', () => {
    // The program's setting as the page shows it: [n, angle, direction].
    const shownSetting = async (tab) => [await tab.value('#n-field'),
      await tab.value('#angle-field'),
      await tab.attribute('button[data-key="2"]', 'aria-pressed') === 'true' ? 2 : 1];
    const FOCUS = [
      ['a click on the n slider', (tab) => tab.clickOn('#n-slider'), 'n-slider',
        ['+', '2', '-', '1']],
      ['a value taken with Enter in the angle field', (tab) => tab.typeIn('#angle-field', '30'),
        'canvas', ['+', 'ArrowRight', '2', 'ArrowLeft']],
      ['Esc in the n field after a refused value', async (tab) => {
        await tab.typeIn('#n-field', '9');
        await tab.keys(['Escape']);
      }, 'canvas', ['ArrowRight', '+', '2', '-']],
      ['a drag on the picture from the n field', async (tab) => {
        await tab.clickOn('#n-field');
        await tab.drag([250, 150], [150, 200]);
      }, 'canvas', ['ArrowLeft', '+', '2', '1']],
    ];
    for (const [name, use, focus, keys] of FOCUS) {
      it(`after ${name}, ${keys.join(' ')} and q reach the program`, async () => {
        const tab = await suite.engine.open(PAGE);
        await use(tab);
        assert.equal(await tab.focused(), focus, 'where the keyboard is');
        for (const key of keys) {
          const before = await shownSetting(tab);
          await tab.keys([key]);
          assert.deepEqual(await shownSetting(tab), STEPS[key](before), `after "${key}"`);
        }
        await tab.keys(['q']);
        assert.equal(await tab.shown('#ended'), true, 'the ended notice');
        await closeClean(tab);
      });
    }
  });

  // The checks above can only fail if what they read would show a fault:
  // a page that tries a read of another file is refused and seen, and its
  // errors are seen.
  it('refuses and reports a page\'s read of another file', async () => {
    const tab = await suite.engine.open(PAGE);
    const other = pathToFileURL(fileURLToPath(new URL('../package.json', import.meta.url))).href;
    assert.equal(await tab.readOther(other), 'refused', 'the page read another file');
    const errors = await tab.errors();
    const others = (await tab.requests()).filter((r) => r !== tab.url && !r.startsWith('data:'));
    await tab.close();
    assert.ok(errors.length + others.length > 0, 'the refused read was not reported');
  });

  // NOTE: WebKit gives a file page's uncaught errors as "Script error.",
  // and reports an unhandled rejection some time after it.
  it('reports a page\'s uncaught error, unhandled rejection and console error', async () => {
    const tab = await suite.engine.open(PAGE);
    await tab.misbehave();
    const strays = [/stray-error\b|^error: Script error\.$/m, /stray-rejection/, /stray-console-error/];
    const end = Date.now() + WAIT;
    let errors = '';
    do {
      await new Promise((r) => setTimeout(r, 100));
      errors = (await tab.errors()).join('\n');
    } while (!strays.every((s) => s.test(errors)) && Date.now() < end);
    await tab.close();
    for (const stray of strays) assert.match(errors, stray);
  });
  // The labelled angles and the projector view: from a link with both, the
  // program's frame under labels that say the program's numbers, and the
  // filter; and by their switches, which the address follows.
  describe('the views', () => {
    const fragment = '#n=1.50&angle=30.0&mode=2&labels=1&view=projector';
    it('a link with both views shows the program\'s numbers on the picture and its filter',
      async () => {
        const want = await keyed([1.50, 30.0, 2]);
        const s = want.state;
        const tab = await suite.engine.open(PAGE, fragment);
        assert.equal(await tab.frameHash(), want.hash);
        assert.deepEqual(await tab.views(), {
          labels: true, shown: true, aligned: true, projector: true, filtered: true,
          texts: [`θ₁ ${s.angle}°`, `θ₁ ${s.angle}°`, `${s.reflected}%`, `θ₂ ${s.refraction}°`,
                  `${s.refracted}%`],
        });
        await closeClean(tab);
      });

    it('the switches turn each view on and off, and the address follows', async () => {
      const tab = await suite.engine.open(PAGE);
      const off = { labels: false, shown: false, texts: [], aligned: null, projector: false,
                    filtered: false };
      assert.deepEqual(await tab.views(), off);
      await tab.clickOn('#labels');
      await tab.clickOn('#projector');
      const both = '#lang=ja&n=1.33&angle=45.0&mode=1&labels=1&view=projector';
      assert.equal(await tab.textOnce('location.hash', both), both);
      const on = await tab.views();
      assert.deepEqual([on.labels, on.shown, on.aligned, on.projector, on.filtered],
        [true, true, true, true, true]);
      assert.equal(on.texts[0], 'θ₁ 45.0°');
      await tab.clickOn('#labels');
      await tab.clickOn('#projector');
      const none = '#lang=ja&n=1.33&angle=45.0&mode=1';
      assert.equal(await tab.textOnce('location.hash', none), none);
      assert.deepEqual(await tab.views(), off);
      await closeClean(tab);
    });
  });
});

// The page's languages in the engine: the link, the menu and the browser's
// preferred languages each choose one, as in chromium.
describe(`the page's languages in ${ENGINE}`, { timeout: 300000 }, () => {
  let engine;
  let reference;
  before(async () => {
    reference = await chromium.launch();
    engine = ENGINE === 'chromium' ? reference : await DRIVERS[ENGINE].launch();
  });
  after(async () => {
    if (engine && engine !== reference) await engine.close();
    await reference?.close();
  });

  // What a page opened at a link shows of its language: the document's
  // language and direction, the heading, the readout once the link's
  // keys have rested (it is written then) and the frame.
  async function shows(driver, fragment, readoutHas) {
    const tab = await driver.open(PAGE, fragment);
    const { lang, dir } = await tab.language();
    const seen = { lang, dir, heading: await tab.value('h1'), frame: await tab.frameHash() };
    seen.readout = await readoutWith(tab, readoutHas);
    await closeClean(tab);
    return seen;
  }

  // The readout once it has a text in it, or as it is after a bounded wait.
  async function readoutWith(tab, part) {
    const end = Date.now() + WAIT;
    let text = await tab.value('#readout-main');
    while (!text.includes(part) && Date.now() < end) {
      await new Promise((r) => setTimeout(r, 100));
      text = await tab.value('#readout-main');
    }
    return text;
  }

  // Links and what their page must show; its numbers in the language's
  // decimal sign.
  const LINKS = [
    ['#lang=de&n=1.50&angle=30.0&mode=1', { lang: 'de', dir: 'ltr', heading: 'Reflexion und Brechung des Lichts' },
      'Brechzahl 1,50, Einfallswinkel 30,0°'],
    // NOTE: in Arabic each number stands embedded with its unit (U+202A ...
    // U+202C), so that it keeps its unit on its side.
    ['#lang=ar&n=1.50&angle=30.0&mode=1', { lang: 'ar', dir: 'rtl', heading: 'انعكاس الضوء وانكساره' },
      'معامل الانكسار \u202a1.50\u202c، زاوية السقوط \u202a30.0°\u202c'],
  ];
  for (const [fragment, want, readoutHas] of LINKS) {
    it(`a link with ${fragment} shows its language and chromium's frame and readout`, async () => {
      const expected = await shows(reference, fragment, readoutHas);
      assert.ok(expected.readout.includes(readoutHas), expected.readout);
      const got = await shows(engine, fragment, readoutHas);
      assert.deepEqual({ lang: got.lang, dir: got.dir, heading: got.heading }, want);
      assert.equal(got.readout, expected.readout, 'the readout differs from chromium\'s');
      assert.equal(got.frame, expected.frame, 'the frame differs from chromium\'s');
    });
  }

  it('the menu changes the language, and the address follows it', async () => {
    const tab = await engine.open(PAGE);
    assert.equal((await tab.language()).lang, 'ja');
    await tab.choose('select[name="lang"]', 'fr');
    assert.deepEqual(await tab.language().then(({ lang, dir }) => ({ lang, dir })), { lang: 'fr', dir: 'ltr' });
    assert.equal(await tab.value('h1'), 'Réflexion et réfraction de la lumière');
    const fragment = '#lang=fr&n=1.33&angle=45.0&mode=1';
    assert.equal(await tab.textOnce('location.hash', fragment), fragment);
    assert.match(await tab.value('#readout-main'), /^De l’air vers le milieu\s: indice de réfraction 1,33/);
    await closeClean(tab);
  });

  // Arabic as the engine lays it out: the numbers with their units, and the
  // angle raised by the right arrow on the slider and by the key on the
  // right, the slider's right end a large angle.
  it('Arabic: each number keeps its unit on its right, and → raises the angle', async () => {
    const tab = await engine.open(PAGE, '#lang=ar&n=1.50&angle=60.0&mode=2&labels=1');
    await tab.clickOn('#curves-button');
    const { read, faults, unread } = await tab.evaluate(pageBidiFaults);
    // NOTE: WebKit gives an SVG text's glyphs in the order they are laid on
    // the line, and some header characters no box (bidi.mjs): there the
    // plot's texts are not read, only the page's own.
    assert.ok(read >= (ENGINE === 'webkit' ? 5 : 20), `${read} texts read`);
    assert.deepEqual(faults, []);
    if (ENGINE !== 'webkit') assert.deepEqual(unread, [], 'texts whose glyphs were not read');
    assert.equal(await tab.value('#angle-field'), '60.0');
    const seen = await tab.evaluate(pageRaising);
    assert.deepEqual(seen.sliders, ['ltr', 'ltr']);
    assert.ok(seen.keys.up.left >= seen.keys.down.right, 'the raising arrow is not on the right');
    await tab.evaluate(() => document.getElementById('angle-slider').focus());
    await tab.keys(['ArrowRight']);
    assert.equal(await tab.value('#angle-field'), '60.1');
    await tab.click('ArrowRight');
    assert.equal(await tab.value('#angle-field'), '60.2');
    const y = Math.round(seen.sliderMiddle);
    const middle = Math.round((seen.slider.left + seen.slider.right) / 2);
    await tab.dragAt({ x: middle, y }, { x: Math.round(seen.slider.right) - 3, y });
    const angle = Number(await tab.value('#angle-field'));
    assert.ok(angle > 80, `${angle} after a drag to the slider's right end`);
    await closeClean(tab);
  });

  // The browser's preferred languages and the page's language they bring.
  const PREFERRED = [['pt-PT', 'pt-BR'], ['zh-TW', 'zh-Hant'], ['de-AT', 'de']];
  for (const [languages, code] of PREFERRED) {
    it(`a browser that prefers ${languages} shows the page in ${code}`, async () => {
      const browser = await DRIVERS[ENGINE].launch({ languages });
      try {
        const tab = await browser.open(PAGE);
        const seen = await tab.language();
        await closeClean(tab);
        assert.ok(seen.preferred[0].toLowerCase().startsWith(languages.toLowerCase()),
          `the browser prefers ${seen.preferred.join(', ')}`);
        assert.equal(seen.lang, code);
      } finally {
        await browser.close();
      }
    });
  }
});
