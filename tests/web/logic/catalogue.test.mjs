// catalogue.test.mjs: the page's language catalogues (page/lang/LANG.json),
// without a browser.
//
// Every catalogue the page has has every key of the English one and no
// other, the same named places for the program's values in each text as
// English has, and no empty text; it names its language in itself and says
// which way it is written. The page's markup and scripts name only keys the
// catalogues have. The checks are tried on catalogues with a planted fault
// too, so that each is seen to catch it.
//
// Usage: node --test logic/catalogue.test.mjs
//
// Depends on: node's test runner, page/lang/ (each catalogue there is a
// language of the page's), page/page.html and page/*.js.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

const PAGE_DIR = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..', 'page');

// The page's languages: its catalogues in page/lang/.
function listed() {
  return fs.readdirSync(path.join(PAGE_DIR, 'lang')).filter((f) => f.endsWith('.json'))
    .map((f) => f.slice(0, -'.json'.length));
}

// A language's catalogue, read from its file.
function read(code) {
  return JSON.parse(fs.readFileSync(path.join(PAGE_DIR, 'lang', code + '.json'), 'utf8'));
}

// The named places of a text ({n}, {angle} ...), sorted.
function places(text) {
  return (text.match(/\{[^{}]*\}/g) || []).sort();
}

// What is wrong with a catalogue against the English one, one line each.
function faults(code, catalogue, english) {
  const found = [];
  for (const key of Object.keys(english)) {
    if (!Object.hasOwn(catalogue, key)) found.push(`${code}: no ${key}`);
  }
  for (const [key, text] of Object.entries(catalogue)) {
    if (!Object.hasOwn(english, key)) {
      found.push(`${code}: ${key} is not in English`);
      continue;
    }
    if (typeof text !== 'string' || text.trim() === '') {
      found.push(`${code}: ${key} is empty`);
      continue;
    }
    if (places(text).join() !== places(english[key]).join()) {
      found.push(`${code}: ${key} has ${places(text).join() || 'no places'}, ` +
        `English ${places(english[key]).join() || 'none'}`);
    }
  }
  if (!['ltr', 'rtl'].includes(catalogue['language.dir'])) {
    found.push(`${code}: language.dir is neither ltr nor rtl`);
  }
  return found;
}

describe('the catalogues', () => {
  const languages = listed();
  const english = read('en');

  it('are the twelve languages at least, English and Japanese among them, each with its place', () => {
    for (const code of ['ar', 'de', 'en', 'es', 'fr', 'hi', 'id', 'ja', 'ko', 'pt-BR', 'zh-Hans',
      'zh-Hant']) {
      assert.ok(languages.includes(code), `no catalogue for ${code}`);
    }
    for (const code of languages) {
      assert.match(read(code)['language.order'], /^[1-9][0-9]*$/, `${code}: its place in the menu`);
    }
  });

  for (const code of listed()) {
    it(`${code} has every key, English's places for the values and no empty text`, () => {
      assert.deepEqual(faults(code, read(code), english), []);
    });
  }

  it('name each language in itself, each a name of its own, and Arabic is right to left', () => {
    const names = languages.map((code) => read(code)['language.name']);
    assert.equal(new Set(names).size, languages.length, names.join(', '));
    const NAMES = { ja: '日本語', en: 'English', de: 'Deutsch', ar: 'العربية', ko: '한국어' };
    for (const [code, name] of Object.entries(NAMES)) assert.equal(read(code)['language.name'], name);
    for (const code of languages) {
      assert.equal(read(code)['language.dir'], code === 'ar' ? 'rtl' : 'ltr', code);
    }
  });

  it('are not English left untranslated: only names and symbols are the same as English', () => {
    // Texts that may be the same in every language: the formats around the
    // program's values and a link's refused parts, and the legend.
    const SAME = new Set(['plot.mark', 'plot.degrees', 'plot.percent', 'plot.rs', 'plot.rp',
      'curves.for', 'language.dir', 'language.order', 'message.link-part', 'message.link-join']);
    for (const code of languages.filter((c) => c !== 'en')) {
      const catalogue = read(code);
      const same = Object.keys(english).filter((key) => !SAME.has(key) &&
        catalogue[key] === english[key]);
      // Words that are the same in some languages (material, parallel ...)
      // are few; a catalogue copied from English would have them all.
      assert.ok(same.length < 8, `${code} has ${same.length} English texts: ${same.join(', ')}`);
    }
  });

  // The checks themselves, on catalogues with a fault planted in a copy.
  const PLANTED = [
    ['a text added to one catalogue only', (c) => ({ ...c, 'notice.extra': 'Extra' }), /not in English/],
    ['a key left out', (c) => {
      const copy = { ...c };
      delete copy['notice.ended'];
      return copy;
    }, /no notice\.ended/],
    ['an empty text', (c) => ({ ...c, 'tools.save': ' ' }), /tools\.save is empty/],
    ['a place renamed', (c) => ({ ...c, 'readout.refraction': c['readout.refraction'].replace('{angle}', '{winkel}') }),
      /readout\.refraction has/],
    ['a place dropped', (c) => ({ ...c, 'message.nan': c['message.nan'].replace('{to}', '') }),
      /message\.nan has/],
    ['no direction', (c) => ({ ...c, 'language.dir': 'up' }), /language\.dir/],
  ];
  for (const [name, plant, seen] of PLANTED) {
    it(`catch ${name}`, () => {
      const found = faults('de', plant(read('de')), english);
      assert.ok(found.some((f) => seen.test(f)), found.join('\n'));
    });
  }

  it('a text added to English alone is missing from every other catalogue', () => {
    const more = { ...english, 'notice.extra': 'Extra' };
    for (const code of languages.filter((c) => c !== 'en')) {
      assert.ok(faults(code, read(code), more).includes(`${code}: no notice.extra`), code);
    }
  });
});

describe('the words of each country\'s school physics', () => {
  // [language, a word its students do not use, the word their lessons use,
  // the texts that must say it]. NOTE: the old words are as the students
  // met them on the page (page/lang/GLOSSARY.md says why each changed).
  const WORDS = [
    ['en', /refraction angle/, 'angle of refraction',
      ['term.refraction', 'readout.refraction', 'table.refraction', 'predict.ask', 'curves.caption']],
    ['en', /total reflection/, 'total internal reflection',
      ['term.total', 'readout.total', 'predict.not-total', 'picture.description']],
    ['fr', /coefficient de réflexion/, 'facteur de réflexion',
      ['term.reflectance', 'readout.text', 'readout.spoken', 'table.rs', 'views.sound']],
    ['fr', /affichage projecteur/, 'vidéoprojecteur', ['views.projector']],
    ['zh-Hans', /光的份额/, '光所占的比例', ['views.labels']],
    ['zh-Hant', /光的份額/, '光所占的比例', ['views.labels']],
    ['zh-Hans', /亚克力/, '有机玻璃', ['material.acrylic']],
    ['ko', /빛의 몫/, '빛의 비율', ['views.labels']],
    ['ko', /물질/, '매질', ['term.material', 'term.mode1', 'readout.mode2', 'key.mode1']],
    ['ko', /브루스터 각/, '브루스터각', ['term.brewster', 'tools.brewster']],
    ['ar', /المادة/, 'الوسط', ['term.material', 'term.mode1', 'readout.mode2', 'key.mode1', 'picture.keys']],
    ['hi', /शुरुआती स्थिति/, 'आरंभिक स्थिति पर लौटाएँ', ['tools.reset']],
    ['hi', /सीमा-पृष्ठ/, 'अंतरापृष्ठ', ['picture.description']],
    ['id', /\bbahan\b/i, 'medium', ['term.material', 'term.mode1', 'readout.mode2', 'key.mode1']],
    ['ja', /数ではありません/, '数値ではありません', ['message.nan']],
  ];
  // Where a catalogue uses a word of the table's old ones, and where a
  // text named lacks the new one, one line each.
  function misworded(code, catalogue, old, now, keys) {
    const found = Object.entries(catalogue).filter(([, text]) => old.test(text))
      .map(([key]) => `${code} ${key} says ${old}`);
    for (const key of keys) {
      if (!catalogue[key].toLowerCase().includes(now.toLowerCase())) found.push(`${code} ${key} lacks ${now}`);
    }
    return found;
  }
  for (const [code, old, now, keys] of WORDS) {
    it(`${code}: "${now}", never ${old}`, () => {
      assert.deepEqual(misworded(code, read(code), old, now, keys), []);
    });
  }
  it('catch an old word left in a text', () => {
    const planted = { ...read('ko'), 'readout.mode1': '공기에서 물질로' };
    assert.deepEqual(misworded('ko', planted, /물질/, '매질', ['key.mode1']), ['ko readout.mode1 says /물질/']);
  });

  // Which arrow raises the angle: the right one, in every language, said
  // in the keys' description before the left one.
  const RIGHT = { en: 'right arrow', de: 'rechts', es: 'derecha', 'pt-BR': 'direita', fr: 'droite',
    hi: 'दायाँ', id: 'kanan', ja: '→', ko: '오른쪽', 'zh-Hans': '右', 'zh-Hant': '右', ar: 'الأيمن' };
  const LEFT = { en: 'left arrow', de: 'links', es: 'izquierda', 'pt-BR': 'esquerda', fr: 'gauche',
    hi: 'बायाँ', id: 'kiri', ja: '←', ko: '왼쪽', 'zh-Hans': '左', 'zh-Hant': '左', ar: 'الأيسر' };
  for (const code of Object.keys(RIGHT)) {
    it(`${code}: the keys' description says the right arrow raises the angle`, () => {
      const { 'picture.keys': keys, 'key.angle-up': up } = read(code);
      const right = keys.indexOf(RIGHT[code]);
      const left = keys.indexOf(LEFT[code]);
      assert.ok(right >= 0 && left > right, keys);
      // The raising is said between the two arrows, in the words of the
      // raising key (its verb or adjective).
      const between = keys.slice(right, left);
      const raising = up.split(/\s+/).filter((w) => w.length > 1 && !read(code)['term.angle'].includes(w));
      assert.ok(raising.length === 0 || raising.some((w) => between.includes(w)) || between.includes(up), `${between} | ${up}`);
    });
  }
});

describe('the page names only keys the catalogues have', () => {
  const english = read('en');
  const html = fs.readFileSync(path.join(PAGE_DIR, 'page.html'), 'utf8');
  const scripts = fs.readdirSync(PAGE_DIR).filter((f) => f.endsWith('.js'))
    .map((f) => fs.readFileSync(path.join(PAGE_DIR, f), 'utf8')).join('\n');
  // The notice for a browser without script is made of the catalogues when
  // the page is made.
  const maker = fs.readFileSync(path.join(PAGE_DIR, 'make_page.py'), 'utf8');

  it('in the markup (data-text and data-pair)', () => {
    const keys = [...html.matchAll(/data-(?:text|pair)="([^"]+)"/g)].map((m) => m[1]);
    assert.ok(keys.length > 30, `${keys.length} keys in the markup`);
    assert.deepEqual(keys.filter((k) => !Object.hasOwn(english, k)), []);
  });

  it('in the scripts (every quoted key of a catalogue\'s form)', () => {
    const keys = [...scripts.matchAll(/"((?:heading|picture|panel|notice|readout|symbol|term|key|bar|tools|material|message|curves|plot|table|language)\.[a-z0-9.-]+)"/g)]
      .map((m) => m[1]);
    assert.ok(keys.length > 20, `${keys.length} keys in the scripts`);
    assert.deepEqual(keys.filter((k) => !Object.hasOwn(english, k)), []);
  });

  it('and every key of English is used', () => {
    const used = html + scripts + maker;
    const unused = Object.keys(english).filter((k) => !used.includes(`"${k}"`));
    assert.deepEqual(unused, []);
  });
});
