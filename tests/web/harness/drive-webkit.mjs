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
// The browser has a session bus of its own, which starts no services: on a
// desktop, WebKit would otherwise start one through X11 (dbus-launch), and
// with it the desktop's portals, whose document store mounts itself in the
// browser's runtime folder; all of them outlive the browser. close() ends
// what was started and fails, saying what, if anything was left behind.
//
// Depends on: selenium-webdriver (tests/web/package-lock.json),
// webkit2gtk-driver (WebKitWebDriver, MiniBrowser), dbus-daemon, drive.mjs,
// drive-page.mjs, browser.mjs (finding dbus-daemon).
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { Builder, By, Key, Origin } from 'selenium-webdriver';
import { findFreePort } from 'selenium-webdriver/net/portprober.js';
import { programPath } from './browser.mjs';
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

// A session bus's configuration: anyone of this user may talk on it; it
// knows no services to start (no portals, no accessibility bus).
function busConfig(folder) {
  return `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=${folder}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
`;
}

// A session bus of the browser's own, in a folder, with the browser's
// environment: the daemon and the address it listens at.
async function startBus(folder, env) {
  const config = path.join(folder, 'bus.conf');
  fs.writeFileSync(config, busConfig(folder));
  const bus = spawn(programPath('DBUS_DAEMON', 'dbus-daemon'),
    ['--config-file=' + config, '--nofork', '--nosyslog', '--print-address=1'],
    { env, stdio: ['ignore', 'pipe', 'ignore'] });
  const address = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('dbus-daemon gave no address')), WAIT);
    bus.once('error', (e) => reject(new Error('dbus-daemon could not start: ' + e.message)));
    bus.once('exit', (code) => reject(new Error(`dbus-daemon exited: ${code}`)));
    bus.stdout.on('data', (data) => {
      text += data;
      if (text.includes('\n')) {
        clearTimeout(timer);
        resolve(text.trim());
      }
    });
  }).catch(async (e) => {
    await stop(bus);
    throw e;
  });
  bus.stdout.destroy();
  return { bus, address };
}

// The processes that carry a home folder in their environment, but this
// one: everything the browser started, and all they started, as
// [pid, command].
function processesOf(home) {
  const mark = Buffer.from('\0HOME=' + home + '\0');
  const found = [];
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    if (Number(pid) === process.pid) continue;
    try {
      const environ = Buffer.concat([Buffer.from('\0'), fs.readFileSync(`/proc/${pid}/environ`)]);
      if (environ.includes(mark)) {
        found.push([Number(pid), fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').replace(/\0/g, ' ')
          .trim()]);
      }
    } catch (e) {
      // Gone, or not this user's.
    }
  }
  return found;
}

// The mounts inside a folder.
function mountsIn(folder) {
  return fs.readFileSync('/proc/self/mountinfo', 'utf8').split('\n')
    .map((line) => (line.split(' ')[4] || '').replace(/\\(\d{3})/g,
      (_, octal) => String.fromCharCode(parseInt(octal, 8))))
    .filter((at) => at === folder || at.startsWith(folder + '/'));
}

// Ends what is left of a browser's processes and mounts in its home, and
// removes the home; throws, saying what was left, if anything was (and what
// could not be ended or removed).
// NOTE: none of it waits long: a process that ignores SIGTERM gets SIGKILL
// after a second, and a mount is detached lazily.
async function cleanUp(home) {
  const timer = (ms) => new Promise((r) => setTimeout(r, ms));
  // The browser's own processes end a moment after the driver.
  let left = processesOf(home);
  for (let i = 0; i < 20 && left.length; i++) {
    await timer(100);
    left = processesOf(home);
  }
  const said = [];
  if (left.length) said.push('processes: ' + left.map(([pid, c]) => `${pid} ${c}`).join('; '));
  for (const [pid] of left) {
    try {
      process.kill(pid, 'SIGTERM');
    } catch (e) {
      // Already gone.
    }
  }
  for (let i = 0; i < 10 && processesOf(home).length; i++) await timer(100);
  for (const [pid] of processesOf(home)) {
    try {
      process.kill(pid, 'SIGKILL');
    } catch (e) {
      // Already gone.
    }
  }
  const mounts = mountsIn(home);
  if (mounts.length) said.push('mounts: ' + mounts.join('; '));
  for (const at of mounts.reverse()) {
    if (spawnSync('fusermount3', ['-u', '-z', at], { stdio: 'ignore' }).status !== 0) {
      spawnSync('umount', ['-l', at], { stdio: 'ignore' });
    }
  }
  const still = mountsIn(home);
  if (still.length) {
    said.push('mounts that could not be undone: ' + still.join('; '));
  } else {
    try {
      fs.rmSync(home, { recursive: true, force: true });
    } catch (e) {
      said.push('the home folder could not be removed: ' + e.message);
    }
  }
  if (said.length) throw new Error(`WebKit's test left behind ${said.join(', ')}`);
}

// Ends a child process and waits for it to go, at most a few seconds each
// way.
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
  let bus;
  try {
    bus = await startBus(runtime, env);
  } catch (e) {
    fs.rmSync(home, { recursive: true, force: true });
    throw e;
  }
  env.DBUS_SESSION_BUS_ADDRESS = bus.address;
  const port = await findFreePort();
  // NOTE: the driver's output comes through this process, so that nothing
  // it leaves behind can hold the test runner's output open.
  const child = spawn(DRIVER, ['--port=' + port, '--host=local'],
    { env, stdio: ['ignore', 'ignore', 'pipe'] });
  child.stderr.pipe(process.stderr, { end: false });
  // Everything this browser started, ended.
  const end = async () => {
    await stop(child);
    child.stderr.destroy();
    await stop(bus.bus);
    await cleanUp(home);
  };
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
    await end().catch((left) => {
      e.message += '; ' + left.message;
    });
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
        // NOTE: the driver's pointer moves only within the window: an element
        // below the fold (the page scrolls on to its controls) is scrolled to
        // first, as a person would.
        click: async (selector) => {
          const element = await driver.findElement(By.css(selector));
          await driver.executeScript((e) => e.scrollIntoView({ block: 'nearest' }), element);
          await take();
          await driver.actions().move({ origin: element }).press().release().perform();
        },
        drag: (from, to) => driver.actions()
          .move({ origin: Origin.VIEWPORT, x: from.x, y: from.y }).press()
          .move({ origin: Origin.VIEWPORT, x: to.x, y: to.y, duration: 100 }).release()
          .perform(),
        // NOTE: the driver sizes the window, not its viewport: the window
        // is made larger by what its own frame takes.
        resize: async ({ width, height }) => {
          const rect = await driver.manage().window().getRect();
          const inner = await driver.executeScript(() => [innerWidth, innerHeight]);
          await driver.manage().window().setRect({ width: width + rect.width - inner[0],
            height: height + rect.height - inner[1] });
        },
        title: () => driver.getTitle(),
        screenshot: async () => Buffer.from(await driver.takeScreenshot(), 'base64'),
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
        await end();
      }
    },
  };
}
