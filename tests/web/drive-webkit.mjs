// drive-webkit.mjs: the page in WebKitGTK's MiniBrowser, driven through
// Debian's WebKitWebDriver with selenium-webdriver, for the engine tests.
//
// MiniBrowser has no headless mode: run it under Xvfb (xvfb-run -a). The
// driver listens on a loopback port; the browser's home, cache, data and
// configuration are in a temporary folder, removed again by close(). Its
// driver reads no console, so each page opens as a test copy (in that
// folder) with drive-page.mjs's recorder first in its head, which keeps
// errors, policy violations and what the engine lists as loaded. Touch
// arrives as mouse there; clicks and drags are the mouse's.
//
// Depends on: selenium-webdriver (tests/web/package-lock.json),
// webkit2gtk-driver (WebKitWebDriver, MiniBrowser), drive.mjs,
// drive-page.mjs.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { Builder, By, Key, Origin } from 'selenium-webdriver';
import { findFreePort } from 'selenium-webdriver/net/portprober.js';
import { WAIT, driven } from './drive.mjs';
import { RECORDER, pageTakeRecords } from './drive-page.mjs';

const DRIVER = process.env.WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';

// The MiniBrowser of libwebkit2gtk-4.1: $MINIBROWSER, else the one in the
// machine's own library folder (/usr/lib/<multiarch triplet>/).
function miniBrowserPath() {
  if (process.env.MINIBROWSER) return process.env.MINIBROWSER;
  for (const dir of fs.readdirSync('/usr/lib')) {
    const candidate = path.join('/usr/lib', dir, 'webkit2gtk-4.1', 'MiniBrowser');
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error('no MiniBrowser of libwebkit2gtk-4.1 in /usr/lib/*/ (make test installs it)');
}

// DOM key values that WebDriver sends as named keys.
const KEYS = {
  ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT, ArrowUp: Key.ARROW_UP,
  ArrowDown: Key.ARROW_DOWN, Escape: Key.ESCAPE, Enter: Key.ENTER,
};

// The page's text with the recorder put first in its head, just after the
// character set (which must come within the first bytes).
export function withRecorder(html) {
  const charset = /<meta charset="utf-8">\n?/i.exec(html);
  if (!charset) throw new Error('the page has no <meta charset="utf-8"> to put the recorder after');
  const at = charset.index + charset[0].length;
  return html.slice(0, at) + RECORDER + '\n' + html.slice(at);
}

// Waits until the driver answers on its port, or fails after WAIT ms.
async function answering(url, child) {
  const end = Date.now() + WAIT;
  while (Date.now() < end) {
    if (child.exitCode !== null) throw new Error(`WebKitWebDriver exited: ${child.exitCode}`);
    try {
      if ((await fetch(url + '/status')).ok) return;
    } catch (e) {
      // Not listening yet.
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('WebKitWebDriver did not answer');
}

// Ends the driver and waits for it to go, at most a few seconds each way.
async function stop(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const gone = new Promise((r) => child.once('exit', r));
  child.kill('SIGTERM');
  const timer = (ms) => new Promise((r) => setTimeout(r, ms));
  if (await Promise.race([gone.then(() => true), timer(5000).then(() => false)])) return;
  child.kill('SIGKILL');
  await Promise.race([gone, timer(5000)]);
}

// The C library's locale of a language tag (ja, de-AT, zh-TW) made in a
// folder, for WebKit, whose preferred language is its locale's: a language
// alone takes its usual country.
// NOTE: made from Debian's locales sources by localedef, without root; the
// machine may have no locale but C.
const COUNTRIES = { ja: 'JP', en: 'US', de: 'DE', fr: 'FR', es: 'ES', pt: 'BR', ko: 'KR',
  zh: 'CN', ar: 'EG', hi: 'IN', id: 'ID' };
function makeLocale(tag, folder) {
  const [language, country = COUNTRIES[tag]] = tag.split('-');
  const name = `${language}_${country.toUpperCase()}`;
  fs.mkdirSync(folder, { recursive: true });
  const made = spawnSync('localedef', ['-i', name, '-f', 'UTF-8', path.join(folder, name + '.UTF-8')],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  // NOTE: localedef exits 1 for warnings alone, with the locale made.
  if (!fs.existsSync(path.join(folder, name + '.UTF-8'))) {
    throw new Error(`localedef could not make ${name}: ${made.stderr}`);
  }
  return name + '.UTF-8';
}

// MiniBrowser under WebKitWebDriver whose preferred language is the first
// of languages (a list, as an Accept-Language header has it; Japanese by
// default); open(file, fragment) gives the page driven in its window, as a
// test copy with the recorder, opened at its address with the fragment
// (none by default).
export async function launch({ languages = 'ja' } = {}) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'refraction-webkit-'));
  const runtime = path.join(home, 'runtime');
  fs.mkdirSync(runtime, { mode: 0o700 });
  const locales = path.join(home, 'locales');
  const locale = makeLocale(languages.split(',')[0].trim(), locales);
  const env = {
    ...process.env, LOCPATH: locales, LANG: locale, LC_ALL: locale, LANGUAGE: '',
    HOME: home, XDG_CACHE_HOME: path.join(home, 'cache'),
    XDG_CONFIG_HOME: path.join(home, 'config'), XDG_DATA_HOME: path.join(home, 'data'),
    XDG_STATE_HOME: path.join(home, 'state'), XDG_RUNTIME_DIR: runtime,
    MESA_SHADER_CACHE_DISABLE: 'true',
  };
  const port = await findFreePort();
  const child = spawn(DRIVER, ['--port=' + port, '--host=local'],
    { env, stdio: ['ignore', 'ignore', 'inherit'] });
  const server = `http://127.0.0.1:${port}`;
  let driver;
  try {
    await answering(server, child);
    driver = await new Builder().usingServer(server).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: miniBrowserPath(), args: ['--automation'] },
    }).build();
    await driver.manage().setTimeouts({ script: WAIT, pageLoad: WAIT, implicit: 0 });
  } catch (e) {
    await stop(child);
    fs.rmSync(home, { recursive: true, force: true, maxRetries: 10 });
    throw e;
  }
  let copies = 0;
  return {
    name: 'webkit',
    async open(file, fragment = '') {
      const copy = path.join(home, `page-${++copies}.html`);
      fs.writeFileSync(copy, withRecorder(fs.readFileSync(file, 'utf8')));
      const errors = [];
      const requests = [];
      // Takes the recorder's records out of the page, before it is left.
      const take = async () => {
        try {
          const taken = await driver.executeScript(pageTakeRecords);
          errors.push(...taken.errors);
          requests.push(...taken.requests);
        } catch (e) {
          errors.push('the recorder could not be read: ' + e.message);
        }
      };
      const url = pathToFileURL(copy).href;
      return driven({
        url,
        load: () => driver.get(url + fragment),
        evaluate: (fn, arg) => driver.executeScript(fn, arg),
        // NOTE: while a page is left for the next, a script may find no
        // page to run in; that counts as not yet.
        waitFor: (fn, arg, timeout) => driver.wait(
          () => driver.executeScript(fn, arg).catch(() => false), timeout,
          `${fn.name} in the page`, 50),
        press: (key) => driver.actions().sendKeys(KEYS[key] || key).perform(),
        click: async (selector) => {
          const element = await driver.findElement(By.css(selector));
          await take();
          await driver.actions().move({ origin: element }).press().release().perform();
        },
        drag: (from, to) => driver.actions()
          .move({ origin: Origin.VIEWPORT, x: from.x, y: from.y }).press()
          .move({ origin: Origin.VIEWPORT, x: to.x, y: to.y, duration: 100 }).release()
          .perform(),
        title: () => driver.getTitle(),
        errors: async () => {
          await take();
          return errors.slice();
        },
        requests: async () => {
          await take();
          return requests.slice();
        },
        close: async () => {
          await take();
          await driver.get('about:blank');
        },
      });
    },
    async close() {
      try {
        await driver.quit();
      } finally {
        await stop(child);
        fs.rmSync(home, { recursive: true, force: true, maxRetries: 10 });
      }
    },
  };
}
