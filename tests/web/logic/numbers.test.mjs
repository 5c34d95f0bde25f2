// numbers.test.mjs: the page's numbers in each of its languages
// (page/numbers.js), without a browser.
//
// Each table gives, by language, how that language writes the program's
// numbers, percentages and angles (its decimal sign, its grouping of
// thousands, its percent sign and the space before it), and what a student
// of that language may type for a number. The expected texts are written
// here by hand, from how each language writes its numbers, not asked of
// Intl: the module's own use of Intl is what is under test.
//
// Usage: node --test logic/numbers.test.mjs
//
// Depends on: node's test runner, page/numbers.js, page/lang/ (the
// languages).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { decimalSign, readNumber, writeDegrees, writeNumber, writePercent } from '../../../page/numbers.js';

const PAGE_DIR = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..', 'page');

// The spaces some languages put in numbers: the no-break space (before the
// percent sign in German, French, Spanish) and the narrow no-break space
// (French's group separator).
const NBSP = '\u00a0';
const NNBSP = '\u202f';
// Arabic's marks in Latin digits: a left-to-right mark before the minus,
// and around the percent sign.
const LRM = '\u200e';

// The page's languages: its catalogues in page/lang.
function listed() {
  return fs.readdirSync(path.join(PAGE_DIR, 'lang')).filter((name) => name.endsWith('.json'))
    .map((name) => name.slice(0, -'.json'.length));
}

// The languages whose decimal sign is the comma; the others write the point.
const COMMA = ['es', 'pt-BR', 'fr', 'de', 'id'];

// A text with its characters beyond ASCII named, for a message that shows
// which space or mark is wrong.
function shown(text) {
  return JSON.stringify(text).replace(/[^\x20-\x7e]/g,
    (c) => `<U+${c.charCodeAt(0).toString(16).toUpperCase().padStart(4, '0')}>`);
}

// Checks a function against a table: for each language, the expected text of
// each value of the columns.
function checkTable(write, columns, rows) {
  const wrong = [];
  for (const [lang, expected] of Object.entries(rows)) {
    assert.equal(expected.length, columns.length, `${lang}: one text per column`);
    columns.forEach((value, i) => {
      const got = write(value, lang);
      if (got !== expected[i]) wrong.push(`${lang} ${value}: ${shown(got)}, not ${shown(expected[i])}`);
    });
  }
  assert.deepEqual(wrong, []);
}

// The program's numbers as it prints them, and how each language writes
// them: the decimals kept as printed (0.10 stays 0,10), groups from 1000 on
// as the language makes them (Spanish not for four digits, Hindi in lakhs,
// French with the narrow no-break space).
const PRINTED = ['45.0', '1.33', '100.0', '0.10', '-2.5', '7', '999.9', '1234.5', '12345.6', '1234567'];
const POINT_NUMBERS = ['45.0', '1.33', '100.0', '0.10', '-2.5', '7', '999.9', '1,234.5', '12,345.6', '1,234,567'];
const NUMBERS = {
  ja: POINT_NUMBERS,
  en: POINT_NUMBERS,
  'zh-Hans': POINT_NUMBERS,
  'zh-Hant': POINT_NUMBERS,
  ko: POINT_NUMBERS,
  es: ['45,0', '1,33', '100,0', '0,10', '-2,5', '7', '999,9', '1234,5', '12.345,6', '1.234.567'],
  'pt-BR': ['45,0', '1,33', '100,0', '0,10', '-2,5', '7', '999,9', '1.234,5', '12.345,6', '1.234.567'],
  fr: ['45,0', '1,33', '100,0', '0,10', '-2,5', '7', '999,9',
    `1${NNBSP}234,5`, `12${NNBSP}345,6`, `1${NNBSP}234${NNBSP}567`],
  de: ['45,0', '1,33', '100,0', '0,10', '-2,5', '7', '999,9', '1.234,5', '12.345,6', '1.234.567'],
  ar: ['45.0', '1.33', '100.0', '0.10', `${LRM}-2.5`, '7', '999.9', '1,234.5', '12,345.6', '1,234,567'],
  hi: ['45.0', '1.33', '100.0', '0.10', '-2.5', '7', '999.9', '1,234.5', '12,345.6', '12,34,567'],
  id: ['45,0', '1,33', '100,0', '0,10', '-2,5', '7', '999,9', '1.234,5', '12.345,6', '1.234.567'],
};

// Percentages as the program prints them (already times 100), and how each
// language writes them: the sign after the number, after a no-break space in
// German, French and Spanish, between left-to-right marks in Arabic.
const PERCENT_PRINTED = ['10.6', '0.0', '100.0', '5.5', '-2.5', '1234.5'];
const POINT_PERCENTS = ['10.6%', '0.0%', '100.0%', '5.5%', '-2.5%', '1,234.5%'];
const PERCENTS = {
  ja: POINT_PERCENTS,
  en: POINT_PERCENTS,
  'zh-Hans': POINT_PERCENTS,
  'zh-Hant': POINT_PERCENTS,
  ko: POINT_PERCENTS,
  es: [`10,6${NBSP}%`, `0,0${NBSP}%`, `100,0${NBSP}%`, `5,5${NBSP}%`, `-2,5${NBSP}%`, `1234,5${NBSP}%`],
  'pt-BR': ['10,6%', '0,0%', '100,0%', '5,5%', '-2,5%', '1.234,5%'],
  fr: [`10,6${NBSP}%`, `0,0${NBSP}%`, `100,0${NBSP}%`, `5,5${NBSP}%`, `-2,5${NBSP}%`,
    `1${NNBSP}234,5${NBSP}%`],
  de: [`10,6${NBSP}%`, `0,0${NBSP}%`, `100,0${NBSP}%`, `5,5${NBSP}%`, `-2,5${NBSP}%`, `1.234,5${NBSP}%`],
  ar: [`10.6${LRM}%${LRM}`, `0.0${LRM}%${LRM}`, `100.0${LRM}%${LRM}`, `5.5${LRM}%${LRM}`,
    `${LRM}-2.5${LRM}%${LRM}`, `1,234.5${LRM}%${LRM}`],
  hi: POINT_PERCENTS,
  id: ['10,6%', '0,0%', '100,0%', '5,5%', '-2,5%', '1.234,5%'],
};

// Angles as the program prints them, with the degree sign right after the
// number in every language.
const ANGLES = ['45.0', '0.0', '90.0', '-2.5'];
const POINT_DEGREES = ['45.0°', '0.0°', '90.0°', '-2.5°'];
const COMMA_DEGREES = ['45,0°', '0,0°', '90,0°', '-2,5°'];
const DEGREES = {
  ja: POINT_DEGREES,
  en: POINT_DEGREES,
  'zh-Hans': POINT_DEGREES,
  'zh-Hant': POINT_DEGREES,
  ko: POINT_DEGREES,
  es: COMMA_DEGREES,
  'pt-BR': COMMA_DEGREES,
  fr: COMMA_DEGREES,
  de: COMMA_DEGREES,
  ar: ['45.0°', '0.0°', '90.0°', `${LRM}-2.5°`],
  hi: POINT_DEGREES,
  id: COMMA_DEGREES,
};

// Each language's decimal sign, in Latin digits (Arabic's too).
const SIGNS = {
  ja: '.', en: '.', 'zh-Hans': '.', 'zh-Hant': '.', ko: '.', es: ',', 'pt-BR': ',',
  fr: ',', de: ',', ar: '.', hi: '.', id: ',',
};

describe('the page\'s languages', () => {
  it('are the languages of each table here, each a catalogue of the page', () => {
    for (const rows of [NUMBERS, PERCENTS, DEGREES, SIGNS]) {
      assert.deepEqual(Object.keys(rows).sort(), Object.keys(NUMBERS).sort());
    }
    for (const lang of Object.keys(NUMBERS)) {
      assert.ok(listed().includes(lang), `${lang} has rows here but no catalogue`);
    }
  });

  it('not among them are written as Intl writes them', () => {
    // Dutch and Italian write the comma, Swiss German the point.
    const cases = [['45.0', 'nl', '45,0', '45,0%'], ['10.6', 'it', '10,6', '10,6%'],
      ['-2.5', 'de-CH', '-2.5', '-2.5%'], ['1234.5', 'nl', '1.234,5', '1.234,5%']];
    for (const [printed, lang, plain, percent] of cases) {
      assert.equal(writeNumber(printed, lang), plain, `${printed} in ${lang}`);
      assert.equal(writePercent(printed, lang), percent, `${printed} % in ${lang}`);
    }
  });

  it('each read back what they write, a language without rows here too', () => {
    const wrong = [];
    for (const lang of listed()) {
      for (const printed of ['0.1', '45.0', '1.33', '89.9', '100.0', '5.00']) {
        const back = readNumber(writeNumber(printed, lang), lang);
        if (back !== Number(printed)) wrong.push(`${lang} ${printed}: ${back}`);
      }
    }
    assert.deepEqual(wrong, []);
  });
});

describe('writeNumber', () => {
  it('writes the program\'s numbers in each language\'s form', () => {
    checkTable(writeNumber, PRINTED, NUMBERS);
  });

  it('writes the printed digits, never rounded again', () => {
    const cases = [
      ['2.675', 'en', '2.675'], ['0.100', 'de', '0,100'], ['1234.50', 'de', '1.234,50'],
      ['9999.95', 'fr', `9${NNBSP}999,95`], ['1234.675', 'pt-BR', '1.234,675'],
      ['99999.999', 'hi', '99,999.999'], ['-1234.5', 'es', '-1234,5'], ['-12345.6', 'ar', `${LRM}-12,345.6`],
      ['-0.0', 'de', '-0,0'],
    ];
    // NOTE: past 2^53 the digits stay only where Intl formats decimal text
    // as such (every browser the page runs in; node from 20, not Debian
    // 12's node 18, which reads the text as a double first).
    const exact = new Intl.NumberFormat('en', { maximumFractionDigits: 1 })
      .format('12345678901234567.5') === '12,345,678,901,234,567.5';
    if (exact) cases.push(['12345678901234567.5', 'en', '12,345,678,901,234,567.5']);
    for (const [printed, lang, expected] of cases) {
      assert.equal(shown(writeNumber(printed, lang)), shown(expected), `${printed} in ${lang}`);
    }
  });

  it('writes a JS number with its own digits', () => {
    const cases = [
      [1.5, 'de', '1,5'], [-0.25, 'fr', '-0,25'], [45, 'ja', '45'], [1234.5, 'es', '1234,5'],
      [12345, 'hi', '12,345'], [0.1 + 0.2, 'id', '0,30000000000000004'], [-7, 'ar', `${LRM}-7`],
    ];
    for (const [value, lang, expected] of cases) {
      assert.equal(shown(writeNumber(value, lang)), shown(expected), `${value} in ${lang}`);
    }
  });

  it('writes Latin digits in a language whose own digits are others', () => {
    // NOTE: Egyptian Arabic and Marathi write Arabic-Indic and Devanagari
    // digits unless told; the page's twelve all default to Latin in node, so
    // these two stand for an engine whose Arabic does not.
    const cases = [['45.0', 'ar-EG', '45.0'], ['1234.5', 'ar-EG', '1,234.5'], ['45.0', 'mr', '45.0'],
      ['1234.5', 'mr', '1,234.5']];
    for (const [printed, lang, expected] of cases) {
      assert.equal(shown(writeNumber(printed, lang)), shown(expected), `${printed} in ${lang}`);
    }
    assert.equal(decimalSign('ar-EG'), '.');
  });
});

describe('writePercent', () => {
  it('writes percentages in each language\'s form', () => {
    checkTable(writePercent, PERCENT_PRINTED, PERCENTS);
  });
});

describe('writeDegrees', () => {
  it('writes angles with the degree sign in each language', () => {
    checkTable(writeDegrees, ANGLES, DEGREES);
  });
});

describe('what is not a printed number', () => {
  // Texts the page may pass that are no number as the program prints one:
  // each comes back as it is, from all three, in every language.
  const texts = ['', 'abc', '—', '45,0', '1.2.3', '1e3', '-', '.5', '45.', '+2.5', ' 45.0', '45.0 ',
    '007', '\u22122.5', '١٫٥', '1,234.5', 'NaN', 'Infinity'];
  it('comes back unchanged', () => {
    const wrong = [];
    for (const lang of listed()) {
      for (const text of texts) {
        for (const write of [writeNumber, writePercent, writeDegrees]) {
          const got = write(text, lang);
          if (got !== text) wrong.push(`${write.name}(${shown(text)}, ${lang}) is ${shown(got)}`);
        }
      }
    }
    assert.deepEqual(wrong, []);
  });

  it('nor are the JS numbers String writes otherwise', () => {
    assert.equal(writeNumber(NaN, 'de'), 'NaN');
    assert.equal(writeNumber(Infinity, 'fr'), 'Infinity');
    assert.equal(writeNumber(1e21, 'de'), '1e+21');
    assert.equal(writePercent(1e-7, 'de'), '1e-7');
  });
});

describe('decimalSign', () => {
  it('is each language\'s decimal sign', () => {
    for (const [lang, sign] of Object.entries(SIGNS)) {
      assert.equal(decimalSign(lang), sign, lang);
    }
  });
});

describe('readNumber', () => {
  // What a student types, and its number in a language whose decimal sign is
  // the comma (COMMA) and in one whose sign is the point (the others).
  // NaN is a refusal: the page says so at the field.
  const TYPED = [
    // The point is a decimal sign everywhere, the comma where the language
    // writes it; white space around is passed over.
    ['4,5', 4.5, NaN],
    ['4.5', 4.5, 4.5],
    ['1.234', 1.234, 1.234],
    ['1,5', 1.5, NaN],
    ['45', 45, 45],
    ['0', 0, 0],
    [' 12,5 ', 12.5, NaN],
    [' 12.5 ', 12.5, 12.5],
    [`${NBSP}12.5\t`, 12.5, 12.5],
    ['\u300012.5\n', 12.5, 12.5],
    [',5', 0.5, NaN],
    ['.5', 0.5, 0.5],
    ['5.', 5, 5],
    ['5,', 5, NaN],
    // Arabic-Indic, Eastern Arabic-Indic and Devanagari digits, with the
    // Arabic decimal separator or the language's signs, in every language.
    ['١٫٥', 1.5, 1.5],
    ['۱٫۵', 1.5, 1.5],
    ['१.५', 1.5, 1.5],
    ['١.٥', 1.5, 1.5],
    ['١,٥', 1.5, NaN],
    ['4٫5', 4.5, 4.5],
    ['٫٥', 0.5, 0.5],
    ['٤٥', 45, 45],
    ['۴۵', 45, 45],
    ['४५', 45, 45],
    ['٠١٢٣٤٥٦٧٨٩', 123456789, 123456789],
    ['۰۱۲۳۴۵۶۷۸۹', 123456789, 123456789],
    ['०१२३४५६७८९', 123456789, 123456789],
    ['٩٫٩', 9.9, 9.9],
    ['۹٫۹', 9.9, 9.9],
    ['९.९', 9.9, 9.9],
    // The signs: plus, hyphen-minus, the minus sign, once and first; the
    // left-to-right mark the page writes before Arabic's minus.
    ['−2,5', -2.5, NaN],
    ['−2.5', -2.5, -2.5],
    ['-2.5', -2.5, -2.5],
    ['+2.5', 2.5, 2.5],
    ['-٢٫٥', -2.5, -2.5],
    [`${LRM}-2.5`, -2.5, -2.5],
    [' -45 ', -45, -45],
    // Not one number: refused.
    ['', NaN, NaN],
    ['   ', NaN, NaN],
    ['abc', NaN, NaN],
    ['.', NaN, NaN],
    [',', NaN, NaN],
    ['٫', NaN, NaN],
    ['-', NaN, NaN],
    ['+', NaN, NaN],
    ['-.', NaN, NaN],
    ['1,2,3', NaN, NaN],
    ['12.5.1', NaN, NaN],
    ['4,5.1', NaN, NaN],
    ['١٫٥٫١', NaN, NaN],
    ['1e3', NaN, NaN],
    ['1E3', NaN, NaN],
    ['2.5e-1', NaN, NaN],
    ['0x10', NaN, NaN],
    ['Infinity', NaN, NaN],
    ['NaN', NaN, NaN],
    ['45°', NaN, NaN],
    ['4 5', NaN, NaN],
    ['- 2', NaN, NaN],
    ['--2', NaN, NaN],
    ['+-2', NaN, NaN],
    ['2-', NaN, NaN],
    ['1.234,5', NaN, NaN],
    ['1,234.5', NaN, NaN],
    ['1 234', NaN, NaN],
    [`1${NNBSP}234`, NaN, NaN],
    ["1'234", NaN, NaN],
    ['١٬٢٣٤', NaN, NaN],
    ['١٪', NaN, NaN],
    // The neighbours of each family of digits are no digits.
    ['/', NaN, NaN],
    [':', NaN, NaN],
    ['\u065f', NaN, NaN],
    ['\u066a', NaN, NaN],
    ['\u06ef', NaN, NaN],
    ['\u06fa', NaN, NaN],
    ['\u0965', NaN, NaN],
    ['\u0970', NaN, NaN],
    // Full-width digits, as a Japanese or Chinese input method may give,
    // are not among the families taken.
    ['４５', NaN, NaN],
  ];

  it('reads what a student types in each language, or refuses it', () => {
    const wrong = [];
    for (const lang of listed()) {
      // NOTE: a language with no rows here (a catalogue added since) is read
      // by the sign the module gives it; the twelve by the sign written here.
      const comma = Object.hasOwn(NUMBERS, lang) ? COMMA.includes(lang) : decimalSign(lang) === ',';
      for (const [typed, inComma, inPoint] of TYPED) {
        const expected = comma ? inComma : inPoint;
        const got = readNumber(typed, lang);
        if (!Object.is(got, expected)) wrong.push(`${lang} ${shown(typed)}: ${got}, not ${expected}`);
      }
    }
    assert.deepEqual(wrong, []);
  });

  it('reads back what the page writes below 1000, in every language', () => {
    const wrong = [];
    for (const lang of listed()) {
      for (const printed of ['45.0', '1.33', '0.10', '-2.5', '999.9', '0', '90']) {
        const shownText = writeNumber(printed, lang);
        const got = readNumber(shownText, lang);
        if (got !== Number(printed)) wrong.push(`${lang} ${shown(shownText)}: ${got}`);
      }
    }
    assert.deepEqual(wrong, []);
  });
});
