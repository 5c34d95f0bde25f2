// languages.test.mjs: the browser page in each of its languages, in
// headless chromium (whose preferred language is Japanese unless a test
// says otherwise).
//
// Opened with #lang=..., the page shows that catalogue's texts and no text
// of another (the panel's Japanese words aside, and in Japanese the English
// beside each), its document's language and direction are the language's,
// axe-core finds nothing, the readout has the program's numbers with the
// language's decimal sign and its textbook terms, the polarisations'
// symbols are said as words, and nothing overlaps or is cut at 320 CSS
// pixels and at 1280 x 720. In Arabic the layout is mirrored and the
// picture, the plot, the sliders and the keys' row are not: → raises the
// angle on each, and every number keeps its unit on its right and follows
// the words before it (bidi.mjs reads where the glyphs land). In every
// language no two labels over the picture overlap, over a table of states,
// and the document's title is the page's heading in it, after the
// program's own title and after a change of language. The menu, the link and the browser's preferred languages
// each choose the language; the address follows the menu; the announcement
// after a change of language is in it, and a message shown is written again
// in it; Start again keeps it. (Which language a browser's tags choose,
// case by case: logic/logic.test.mjs; a link with a language the page does
// not have: link/link.test.mjs.)
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test languages/languages.test.mjs
//
// Depends on: harness/browser.mjs and harness/suite.mjs (chromium through
// puppeteer-core), harness/access.mjs (axe-core, the accessibility tree, the
// announcements), page/lang/ (the catalogues whose texts must not be left
// on another language's page), node's test runner.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { frameHash, sendActions, settle } from '../harness/browser.mjs';
import { axNodes, recordAnnouncements, violations } from '../harness/access.mjs';
import { closeClean, keysHash, opened, programSetting } from '../harness/suite.mjs';
import { pageBidiFaults, pageRaising } from './bidi.mjs';

const LANG_DIR = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..', 'page', 'lang');

// Each language: its decimal sign, a textbook term for the refractive index,
// one for the angle of incidence (as page/lang/GLOSSARY.md has them), and the
// words a screen reader is given for the polarisations, ⊥ and ∥ on the
// screen.
const LANGUAGES = {
  ja: { sign: '.', n: '屈折率', angle: '入射角', words: ['垂直偏光', '平行偏光'] },
  en: { sign: '.', n: 'refractive index', angle: 'angle of incidence', words: ['perpendicular polarisation', 'parallel polarisation'] },
  'zh-Hans': { sign: '.', n: '折射率', angle: '入射角', words: ['垂直偏振光', '平行偏振光'] },
  'zh-Hant': { sign: '.', n: '折射率', angle: '入射角', words: ['垂直偏振光', '平行偏振光'] },
  ko: { sign: '.', n: '굴절률', angle: '입사각', words: ['수직 편광', '평행 편광'] },
  es: { sign: ',', n: 'índice de refracción', angle: 'ángulo de incidencia', words: ['polarización perpendicular', 'polarización paralela'] },
  'pt-BR': { sign: ',', n: 'índice de refração', angle: 'ângulo de incidência', words: ['polarização perpendicular', 'polarização paralela'] },
  fr: { sign: ',', n: 'indice de réfraction', angle: 'angle d’incidence', words: ['polarisation perpendiculaire', 'polarisation parallèle'] },
  de: { sign: ',', n: 'Brechzahl', angle: 'Einfallswinkel', words: ['senkrechte Polarisation', 'parallele Polarisation'] },
  ar: { sign: '.', n: 'معامل الانكسار', angle: 'زاوية السقوط', words: ['الاستقطاب العمودي', 'الاستقطاب الموازي'] },
  hi: { sign: '.', n: 'अपवर्तनांक', angle: 'आपतन कोण', words: ['लंबवत ध्रुवण', 'समांतर ध्रुवण'] },
  id: { sign: ',', n: 'indeks bias', angle: 'sudut datang', words: ['polarisasi tegak lurus', 'polarisasi sejajar'] },
};

// The catalogues, as their files have them.
const CATALOGUES = Object.fromEntries(Object.keys(LANGUAGES).map((code) =>
  [code, JSON.parse(fs.readFileSync(path.join(LANG_DIR, code + '.json'), 'utf8'))]));

// The state every language's page is opened at, its keys from the start,
// and the program's numbers there as the bridge tests and the panel have
// them.
const STATE = '&n=1.50&angle=72.3&mode=1';
const NUMBERS = { n: '1.50', angle: '72.3', refraction: '39.4' };

// Opens the page at a fragment in a tab whose browser prefers languages
// (an Accept-Language list; the browser's own, Japanese, by default), at a
// window size, with the announcements recorded, and waits for its first
// frame.
function openAt(fragment, { languages = null, size = { width: 1024, height: 900 } } = {}) {
  return opened({ fragment, languages, size, beforeLoad: recordAnnouncements });
}

// The page's language, direction and the menu's choice.
function languageOf(page) {
  return page.evaluate(() => ({
    lang: document.documentElement.getAttribute('lang'),
    dir: document.documentElement.getAttribute('dir'),
    menu: document.querySelector('select[name="lang"]').value,
  }));
}

// Every text of the page a reader meets, shown or spoken, with where it is:
// the body's text (the curves panel open, a field's message shown) and the
// accessible names that come from attributes. Left out: the panel's
// Japanese words (marked ja in #panel-words), the menu's languages (each
// named in itself) and, with english, text marked as English.
function pageTexts(page, english) {
  return page.evaluate((english) => {
    const texts = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const parent = node.parentElement;
      if (parent.closest('script, style, noscript, option, #panel-words [lang="ja"]')) continue;
      if (english && parent.closest('[lang="en"]')) continue;
      if (node.textContent.trim()) texts.push(node.textContent.trim());
    }
    return texts;
  }, english);
}

// The texts of other catalogues that must not be on a language's page, and
// where they come from: each fixed run (between the places for values) of
// another catalogue's text that is nowhere in the language's own, as
// {runs}, those of six characters or more, looked for anywhere in the
// page's text, and {whole}, any, looked for as a whole text of the page.
function foreignTexts(code) {
  const own = Object.values(CATALOGUES[code]).join('\n');
  const runs = new Map();
  const whole = new Map();
  for (const [other, catalogue] of Object.entries(CATALOGUES)) {
    if (other === code) continue;
    for (const [key, text] of Object.entries(catalogue)) {
      if (key.startsWith('language.')) continue;
      for (const run of text.split(/\{[a-z0-9]+\}/)) {
        const trimmed = run.trim();
        if (trimmed === '' || own.includes(trimmed)) continue;
        whole.set(trimmed, `${other} ${key}`);
        if ([...trimmed].length >= 6) runs.set(trimmed, `${other} ${key}`);
      }
    }
  }
  return { runs, whole };
}

// Opens the curves panel and shows a field's message (a number out of
// range typed into the angle field), so that their texts are on the page.
async function showEverything(page) {
  await page.click('#curves-button');
  await page.evaluate(() => {
    const field = document.getElementById('angle-field');
    field.value = '95';
    field.dispatchEvent(new Event('change', { bubbles: true }));
  });
  await settle(page);
}

// What overlaps, is cut or leaves the window on the page as it is: the
// boxes of every control, label and line of text of the bar, the tools,
// the views, the readout, the panel's words and the curves (table cells and
// plot texts among them), one line each.
function layoutFaults(page) {
  return page.evaluate(() => {
    const found = [];
    const width = document.documentElement.clientWidth;
    if (document.documentElement.scrollWidth > width) {
      found.push(`the page scrolls sideways: ${document.documentElement.scrollWidth} > ${width}`);
    }
    const visible = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden' &&
      !e.closest('[hidden], .visually-hidden');
    const name = (e) => `${e.tagName.toLowerCase()}${e.id ? '#' + e.id : ''}` +
      ` "${(e.textContent || e.value || '').trim().slice(0, 30)}"`;
    // The boxes that must not overlap: leaves of the layout.
    const leaves = [...document.querySelectorAll(
      '#bar button, #bar .group > span, #bar kbd, #tools button, #tools input, #tools select, ' +
      '#tools label, #tools .group > span:not(:empty), #views input, #views label, #views select, ' +
      '#readout-main, #readout-en:not(:empty), ' +
      '#panel-words .word, #panel-words > span, #curves h2, #curves-for, #curves-plot, ' +
      '#curves caption, #curves th, #curves td, #canvas')].filter(visible);
    // NOTE: an inline element's text may run over several lines, each a
    // box of its own.
    const boxes = leaves.map((e) => ({ e, box: e.getBoundingClientRect(), lines: [...e.getClientRects()] }));
    for (const { e, box } of boxes) {
      if (box.left < -0.5 || box.right > width + 0.5) {
        found.push(`${name(e)} leaves the window: ${box.left.toFixed(1)} to ${box.right.toFixed(1)}`);
      }
      // Cut: text wider or taller than its box.
      if (e.tagName !== 'CANVAS' && e.tagName !== 'svg' && e.tagName !== 'INPUT' &&
          (e.scrollWidth > e.clientWidth + 1 || e.scrollHeight > e.clientHeight + 1) &&
          getComputedStyle(e).display !== 'inline') {
        found.push(`${name(e)} is cut: ${e.scrollWidth} x ${e.scrollHeight} in ${e.clientWidth} x ${e.clientHeight}`);
      }
    }
    for (let i = 0; i < boxes.length; i++) {
      for (let j = i + 1; j < boxes.length; j++) {
        if (boxes[i].e.contains(boxes[j].e) || boxes[j].e.contains(boxes[i].e)) continue;
        const overlap = boxes[i].lines.some((a) => boxes[j].lines.some((b) =>
          Math.min(a.right, b.right) - Math.max(a.left, b.left) > 1 &&
          Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 1));
        if (overlap) found.push(`${name(boxes[i].e)} overlaps ${name(boxes[j].e)}`);
      }
    }
    // The plot's texts: inside the plot, and clear of each other.
    const plot = document.getElementById('curves-plot');
    if (visible(plot)) {
      const area = plot.getBoundingClientRect();
      const labels = [...plot.querySelectorAll('text')].map((t) => ({ t, box: t.getBoundingClientRect() }));
      for (const { t, box } of labels) {
        if (box.left < area.left - 0.5 || box.right > area.right + 0.5 || box.top < area.top - 0.5 ||
            box.bottom > area.bottom + 0.5) {
          found.push(`the plot's "${t.textContent}" leaves the plot`);
        }
      }
      for (let i = 0; i < labels.length; i++) {
        for (let j = i + 1; j < labels.length; j++) {
          const a = labels[i].box;
          const b = labels[j].box;
          const dx = Math.min(a.right, b.right) - Math.max(a.left, b.left);
          const dy = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
          if (dx > 1 && dy > 1) {
            found.push(`the plot's "${labels[i].t.textContent}" overlaps "${labels[j].t.textContent}"`);
          }
        }
      }
    }
    return found;
  });
}

// A program number in a language's decimal sign.
const written = (digits, sign) => digits.replace('.', sign);

describe('each language, opened with #lang=', () => {
  for (const [code, want] of Object.entries(LANGUAGES)) {
    it(`${code}: its texts alone, its document language, its numbers and terms, axe-core clean`, async () => {
      const tab = await openAt(`#lang=${code}${STATE}`);
      const { page } = tab;
      assert.deepEqual(await languageOf(page),
        { lang: code, dir: code === 'ar' ? 'rtl' : 'ltr', menu: code });
      assert.equal(await page.$eval('#link-message', (e) => e.textContent), '');
      // NOTE: the readout is written once the link's keys have rested.
      await page.waitForFunction((angle) =>
        document.getElementById('readout-main').textContent.includes(angle),
      { timeout: 10000 }, written(NUMBERS.angle, want.sign));
      await showEverything(page);
      // Its own texts, from its catalogue.
      const catalogue = CATALOGUES[code];
      const own = await page.evaluate(() => ({
        heading: document.querySelector('h1').firstChild.textContent,
        restart: document.getElementById('restart').firstChild.textContent,
        curves: document.querySelector('#curves h2').firstChild.textContent,
        save: document.getElementById('save').firstChild.textContent,
      }));
      assert.deepEqual(own, { heading: catalogue.heading, restart: catalogue['notice.restart'],
        curves: catalogue['curves.heading'], save: catalogue['tools.save'] });
      // No other catalogue's text; in Japanese, English only where marked.
      const shown = await pageTexts(page, code === 'ja');
      const texts = shown.join('\n');
      const foreign = foreignTexts(code);
      const left = [...foreign.runs].filter(([run]) => texts.includes(run))
        .concat(shown.filter((t) => foreign.whole.has(t)).map((t) => [t, foreign.whole.get(t)]))
        .map(([run, where]) => `"${run}" (${where})`);
      assert.deepEqual(left, []);
      // Nor a text no catalogue has: kana outside Japanese, Chinese
      // characters outside Chinese and Japanese, and a Latin word that the
      // language's own catalogue does not have where it is not written in
      // Latin letters (Japanese's English aside).
      const ownText = Object.values(catalogue).join('\n');
      const stray = shown.filter((t) => (code !== 'ja' && /[\u3040-\u30ff]/.test(t)) ||
        (!['ja', 'zh-Hans', 'zh-Hant'].includes(code) && /[\u4e00-\u9fff]/.test(t)) ||
        (['ja', 'zh-Hans', 'zh-Hant', 'ko', 'ar', 'hi'].includes(code) &&
          (t.match(/[A-Za-z]{2,}/g) || []).some((w) => !ownText.includes(w))));
      assert.deepEqual(stray, []);
      if (code === 'ja') {
        const english = await page.$$eval('[lang="en"]', (all) => all.map((e) => e.textContent).join('\n'));
        assert.ok(english.includes(CATALOGUES.en.heading), english);
        assert.ok(english.includes(CATALOGUES.en['key.n-up']), english);
      }
      // The panel's words are named in every language but Japanese.
      assert.equal(await page.$eval('#panel-words', (e) => e.hidden), code === 'ja');
      // The readout: the program's numbers with the language's sign, and its terms.
      const readout = await page.$eval('#readout-main', (e) => e.textContent);
      for (const digits of Object.values(NUMBERS)) {
        assert.ok(readout.includes(written(digits, want.sign)), `${written(digits, want.sign)} in ${readout}`);
      }
      if (want.sign !== '.') assert.doesNotMatch(readout, /\d\.\d/);
      assert.ok(readout.includes(want.n) && readout.includes(want.angle), readout);
      // A screen reader is given the same numbers, with the polarisations in
      // words, and not the symbols on the screen.
      assert.equal(await page.$eval('#readout-text', (e) => e.getAttribute('aria-hidden')), 'true');
      await page.waitForFunction((angle) =>
        document.getElementById('readout-spoken').textContent.includes(angle),
      { timeout: 10000 }, written(NUMBERS.angle, want.sign));
      const spoken = await page.$eval('#readout-spoken', (e) => e.textContent);
      for (const words of want.words) assert.ok(spoken.includes(words), `${words} in ${spoken}`);
      for (const digits of Object.values(NUMBERS)) {
        assert.ok(spoken.includes(written(digits, want.sign)), `${written(digits, want.sign)} in ${spoken}`);
      }
      assert.doesNotMatch(spoken, /[⊥∥]/);
      // The curves' table, with the program's numbers in the language's sign.
      const row = await page.$eval('#curves-table tr.current', (r) => [...r.cells].map((c) => c.textContent));
      assert.deepEqual(row.slice(0, 2), [written('72.3', want.sign), written('39.4', want.sign)]);
      assert.deepEqual(await violations(page), []);
      await closeClean(tab);
    });
  }
});

describe('a screen reader in each language', () => {
  // Languages and what the accessibility tree must name in them.
  const NAMED = {
    de: { picture: 'Bild der Reflexion und Brechung des Lichts', key: '− Brechzahl verkleinern',
      menu: 'Sprache', description: /Grenzfläche.*Totalreflexion/ },
    ar: { picture: 'رسم توضيحي لانعكاس الضوء وانكساره', key: '− خفض معامل الانكسار',
      menu: 'اللغة', description: /الانعكاس الكلي/ },
    hi: { picture: 'प्रकाश के परावर्तन और अपवर्तन का चित्र', key: '− अपवर्तनांक घटाएँ',
      menu: 'भाषा', description: /पूर्ण आंतरिक परावर्तन/ },
    // The picture, a slider, is named and described in Japanese alone: its
    // name and description are spoken with every key.
    ja: { picture: '光の反射と屈折の図',
      key: '− 屈折率を下げる lower the refractive index', menu: '言語 Language', description: /^(?![^]*boundary)[^]*境界/ },
  };
  for (const [code, want] of Object.entries(NAMED)) {
    it(`${code}: the picture, its description, the keys and the menu are named in it`, async () => {
      const tab = await openAt(`#lang=${code}`);
      const nodes = await axNodes(tab.page);
      const picture = nodes.find((n) => n.role === 'slider' && n.name === want.picture);
      assert.ok(picture, nodes.filter((n) => n.role === 'slider').map((n) => n.name).join(' | '));
      assert.equal(picture.name, want.picture);
      assert.match(picture.description, want.description);
      assert.ok(nodes.some((n) => n.role === 'button' && n.name === want.key),
        nodes.filter((n) => n.role === 'button').map((n) => n.name).join(' | '));
      assert.ok(nodes.some((n) => n.role === 'combobox' && n.name === want.menu),
        nodes.filter((n) => n.role === 'combobox').map((n) => n.name).join(' | '));
      await closeClean(tab);
    });
  }
});

describe('each language\'s layout', () => {
  const SIZES = [
    { name: '320 CSS px', size: { width: 320, height: 640, deviceScaleFactor: 2 } },
    { name: '1280 x 720', size: { width: 1280, height: 720 } },
  ];
  for (const code of Object.keys(LANGUAGES)) {
    for (const { name, size } of SIZES) {
      it(`${code} at ${name}: nothing overlaps, is cut or leaves the window`, async () => {
        const tab = await openAt(`#lang=${code}${STATE}`, { size });
        const closed = await layoutFaults(tab.page);
        await showEverything(tab.page);
        const open = await layoutFaults(tab.page);
        assert.deepEqual({ closed, open }, { closed: [], open: [] });
        await closeClean(tab);
      });
    }
  }

  it('Arabic mirrors the controls, the readout and the table, and not the picture', async () => {
    // Where the page's parts are, left to right, in a language.
    const places = async (code) => {
      const tab = await openAt(`#lang=${code}${STATE}`);
      await tab.page.click('#curves-button');
      await settle(tab.page);
      const seen = await tab.page.evaluate(() => {
        const x = (selector) => document.querySelector(selector).getBoundingClientRect().left;
        return {
          keys: x('[data-key="-"]') < x('[data-key="ArrowLeft"]'),
          tools: x('#angle-slider') < x('#angle-field'),
          columns: x('#curves-table thead th:first-child') < x('#curves-table thead th:last-child'),
          readout: getComputedStyle(document.getElementById('readout-main')).direction,
          canvas: getComputedStyle(document.getElementById('canvas')).transform,
          plot: getComputedStyle(document.getElementById('curves-plot')).direction,
        };
      });
      seen.frame = await frameHash(tab.page);
      await closeClean(tab);
      return seen;
    };
    const en = await places('en');
    const ar = await places('ar');
    // NOTE: the keys' row keeps the picture's left to right (→ raises the
    // angle there as on the picture), as the plot does.
    assert.deepEqual({ ...en, frame: '' }, { keys: true, tools: true, columns: true, readout: 'ltr',
      canvas: 'none', plot: 'ltr', frame: '' });
    assert.deepEqual({ ...ar, frame: '' }, { keys: true, tools: false, columns: false, readout: 'rtl',
      canvas: 'none', plot: 'ltr', frame: '' });
    assert.equal(ar.frame, en.frame, 'the picture differs from the English page\'s');
  });
});

describe('the labels over the picture', () => {
  // States [n, angle, mode] where labels come close: small angles (the two
  // θ₁ on either side of the normal), grazing ones, near and past the
  // critical angle, the extremes of n.
  const STATES = [
    [1.50, 0.1, 1], [1.33, 2.0, 1], [1.33, 45.0, 1], [1.50, 60.0, 1], [2.42, 89.9, 1],
    [5.00, 30.0, 1], [1.50, 0.1, 2], [1.50, 30.0, 2], [1.50, 41.8, 2], [1.50, 72.3, 2],
    [1.01, 80.0, 2], [2.42, 20.0, 2],
  ];
  for (const [code, want] of Object.entries(LANGUAGES)) {
    it(`${code}: no two labels overlap, in ${STATES.length} states`, async () => {
      const tab = await openAt(`#lang=${code}&labels=1`, { size: { width: 1280, height: 720 } });
      const { page } = tab;
      const found = [];
      for (const [n, angle, mode] of STATES) {
        const setting = [n.toFixed(2), angle.toFixed(1), mode];
        await page.evaluate((fragment) => { location.hash = fragment; },
          `#lang=${code}&n=${setting[0]}&angle=${setting[1]}&mode=${mode}&labels=1`);
        await page.waitForFunction((angle) => [...document.querySelectorAll('#labels-layer text')]
          .some((t) => t.textContent.includes(angle)), { timeout: 10000 }, written(setting[1], want.sign));
        assert.deepEqual(await programSetting(page), setting);
        const seen = await page.evaluate(() => {
          const boxes = [...document.querySelectorAll('#labels-layer text')]
            .map((t) => ({ t: t.textContent, b: t.getBoundingClientRect() }));
          const overlaps = [];
          for (let i = 0; i < boxes.length; i++) {
            for (let j = i + 1; j < boxes.length; j++) {
              const a = boxes[i].b;
              const b = boxes[j].b;
              const dx = Math.min(a.right, b.right) - Math.max(a.left, b.left);
              const dy = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
              if (dx > 0 && dy > 0) {
                overlaps.push(`"${boxes[i].t}" overlaps "${boxes[j].t}" by ${dx.toFixed(1)} x ${dy.toFixed(1)}`);
              }
            }
          }
          return { count: boxes.length, overlaps };
        });
        assert.ok(seen.count >= 3, `${seen.count} labels at ${setting.join(' ')}`);
        found.push(...seen.overlaps.map((o) => `${setting.join(' ')}: ${o}`));
      }
      assert.deepEqual(found, []);
      await closeClean(tab);
    });
  }
});

describe('Arabic reads one way', () => {
  // States with the curves open: Brewster's, the critical angle and total
  // reflection marked; and from the air.
  for (const fragment of ['#lang=ar&n=1.50&angle=60.0&mode=2&labels=1',
    '#lang=ar&n=1.50&angle=30.0&mode=1&labels=1']) {
    it(`each number keeps its unit on its right and follows its words, ${fragment}`, async () => {
      const tab = await openAt(fragment, { size: { width: 1280, height: 720 } });
      await tab.page.click('#curves-button');
      await settle(tab.page);
      const { read, faults, unread } = await tab.page.evaluate(pageBidiFaults);
      assert.ok(read >= 20, `${read} texts read`);
      assert.deepEqual(faults, []);
      assert.deepEqual(unread, [], 'texts whose glyphs were not read');
      await closeClean(tab);
    });
  }

  it('→ raises the angle on the picture, the slider and the on-screen keys; + raises n', async () => {
    const tab = await openAt('#lang=ar&n=1.50&angle=30.0&mode=1');
    const { page } = tab;
    const seen = await page.evaluate(pageRaising);
    assert.deepEqual(seen.sliders, ['ltr', 'ltr']);
    assert.ok(seen.keys.up.left >= seen.keys.down.right, 'the raising arrow is not on the right');
    assert.ok(seen.keys.nUp.left >= seen.keys.nDown.right, '+ is not on the right of −');
    // The picture's right arrow, the slider's, and the key on the right.
    await page.focus('#canvas');
    await page.keyboard.press('ArrowRight');
    assert.deepEqual(await programSetting(page), ['1.50', '30.1', 1]);
    await page.focus('#angle-slider');
    await page.keyboard.press('ArrowRight');
    assert.deepEqual(await programSetting(page), ['1.50', '30.2', 1]);
    const right = await page.evaluate(() => {
      const keys = [...document.querySelectorAll('#bar button[data-key^="Arrow"]')];
      keys.sort((a, b) => a.getBoundingClientRect().left - b.getBoundingClientRect().left);
      return keys[1].getAttribute('data-key');
    });
    await page.click(`[data-key="${right}"]`);
    assert.deepEqual(await programSetting(page), ['1.50', '30.3', 1]);
    // A click near the slider's right end is a large angle.
    await page.mouse.click(seen.slider.right - 4, seen.sliderMiddle);
    const [, angle] = await programSetting(page);
    assert.ok(Number(angle) > 80, `${angle} after a click at the slider's right end`);
    await closeClean(tab);
  });
});

describe('the title', () => {
  // The document's title in a language: its heading, in Japanese with the
  // English after it, as the heading is shown.
  const titleOf = (code) => CATALOGUES[code].heading +
    (code === 'ja' ? ` ${CATALOGUES.en.heading}` : '');
  for (const code of Object.keys(LANGUAGES)) {
    it(`${code}: the page's title is in it once the program runs`, async () => {
      const tab = await openAt(`#lang=${code}`);
      assert.equal(await tab.page.title(), titleOf(code));
      await closeClean(tab);
    });
  }

  it('follows the menu: Arabic, German, Japanese', async () => {
    const tab = await openAt('#lang=en');
    const { page } = tab;
    for (const code of ['ar', 'de', 'ja']) {
      await page.select('select[name="lang"]', code);
      assert.equal(await page.title(), titleOf(code));
    }
    await closeClean(tab);
  });
});

describe('choosing the language', () => {
  // The browser's preferred languages and the language they bring: the
  // first, by its tongue; a later one, where the page has none of those
  // before it; English, where it has none.
  const PREFERRED = [['de-AT,en', 'de'], ['sv,fr-CA,en', 'fr'], ['sv,nb', 'en']];
  for (const [languages, code] of PREFERRED) {
    it(`a browser that prefers ${languages} gets ${code}`, async () => {
      const tab = await openAt('', { languages });
      assert.equal((await languageOf(tab.page)).lang, code);
      await closeClean(tab);
    });
  }

  it('the link\'s language comes before the browser\'s', async () => {
    const tab = await openAt('#lang=ko', { languages: 'de' });
    assert.equal((await languageOf(tab.page)).lang, 'ko');
    await closeClean(tab);
  });

  it('the menu changes every text, the address follows it, and the next announcement is in it', async () => {
    const tab = await openAt('#lang=en&n=1.50&angle=30.0&mode=1');
    const { page } = tab;
    await page.select('select[name="lang"]', 'de');
    assert.deepEqual(await languageOf(page), { lang: 'de', dir: 'ltr', menu: 'de' });
    assert.equal(await page.$eval('h1', (e) => e.textContent), CATALOGUES.de.heading);
    await page.waitForFunction(() => location.hash === '#lang=de&n=1.50&angle=30.0&mode=1',
      { timeout: 5000 });
    // The readout is written again at once, in German: its announcement.
    const said = await page.evaluate(() => window.readouts.map((r) => r.text));
    assert.match(said[said.length - 1], /^Aus der Luft in den Stoff: Brechzahl 1,50, Einfallswinkel 30,0°/);
    // And after keys, German again.
    await sendActions(page, [['key', 'ArrowRight']]);
    await page.waitForFunction(() => /30,1°/.test(document.getElementById('readout-main').textContent),
      { timeout: 10000 });
    // Back to Japanese: the English comes back beside it.
    await page.select('select[name="lang"]', 'ja');
    assert.deepEqual(await languageOf(page), { lang: 'ja', dir: 'ltr', menu: 'ja' });
    assert.equal(await page.$eval('h1', (e) => e.textContent),
      `${CATALOGUES.ja.heading} ${CATALOGUES.en.heading}`);
    assert.match(await page.$eval('#readout-en', (e) => e.textContent), /^From the air into the material/);
    await closeClean(tab);
  });

  it('a message shown is written again in the new language', async () => {
    const tab = await openAt('#lang=en');
    const { page } = tab;
    await page.evaluate(() => {
      const field = document.getElementById('n-field');
      field.value = '9';
      field.dispatchEvent(new Event('change', { bubbles: true }));
    });
    assert.match(await page.$eval('#n-message', (e) => e.textContent), /^Out of range: .*1\.01 to 5\.00/);
    await page.select('select[name="lang"]', 'fr');
    assert.match(await page.$eval('#n-message', (e) => e.textContent), /^Hors limites\s:.*1,01 à 5,00/);
    await closeClean(tab);
  });

  it('Start again starts afresh in the same language, the browser\'s another', async () => {
    const tab = await openAt('#lang=de&n=1.50&angle=30.0&mode=1', { languages: 'fr' });
    const { page } = tab;
    await page.keyboard.press('q');
    await page.waitForFunction(() => !document.getElementById('ended').hidden);
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#restart')]);
    await page.waitForFunction(() =>
      Number(document.getElementById('canvas').getAttribute('data-frames')) >= 1);
    assert.equal((await languageOf(page)).lang, 'de');
    assert.equal(await page.evaluate(() => location.hash), '#lang=de');
    assert.equal(await frameHash(page), await keysHash([]));
    await closeClean(tab);
  });
});
