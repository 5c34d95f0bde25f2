// drive-firefox.mjs: the page in Debian's headless firefox-esr, driven by
// puppeteer-core over WebDriver BiDi, for the engine tests.
//
// Firefox starts with a fresh profile in a temporary folder (removed again
// by close()) whose preferences stop its background connections. Each page
// opens in a new tab: the first tab has no focus, and a page without focus
// is refused full screen. Policy violations and uncaught errors arrive as
// page errors; requests are those the protocol reports (http and data:
// addresses: Firefox reports no file: reads, which the file page's own
// origin policy turns into page errors instead).
//
// Depends on: puppeteer-core (tests/web/package-lock.json), firefox-esr,
// drive.mjs, browser.mjs (finding the browser).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';
import { programPath } from './browser.mjs';
import { WAIT, driven, puppeteerFunctions } from './drive.mjs';

// Preferences on top of puppeteer's own for a test profile.
const PREFERENCES = {
  // NOTE: puppeteer sets this to false, which lets a file page read every
  // other file; the page must be tried as a user's firefox has it.
  'security.fileuri.strict_origin_policy': true,
  // No background connections: experiments, studies, telemetry, updates of
  // add-ons and settings, captive portal and connectivity checks, DNS over
  // HTTPS, prefetching and certificate status.
  'app.normandy.enabled': false,
  'app.shield.optoutstudies.enabled': false,
  'messaging-system.rsexperimentloader.enabled': false,
  'services.settings.server': 'data:,#remote-settings-dummy/v1',
  'toolkit.telemetry.enabled': false,
  'toolkit.telemetry.unified': false,
  'toolkit.telemetry.archive.enabled': false,
  'toolkit.telemetry.server': '',
  'browser.ping-centre.telemetry': false,
  'extensions.blocklist.enabled': false,
  'extensions.systemAddon.update.enabled': false,
  'browser.region.update.enabled': false,
  'browser.region.network.url': '',
  'browser.topsites.contile.enabled': false,
  'browser.newtabpage.activity-stream.feeds.section.topstories': false,
  'browser.newtabpage.activity-stream.feeds.telemetry': false,
  'browser.safebrowsing.provider.google4.updateURL': '',
  'browser.safebrowsing.provider.mozilla.updateURL': '',
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'network.trr.mode': 5,
  'network.dns.disablePrefetch': true,
  'network.predictor.enabled': false,
  'network.prefetch-next': false,
  'security.OCSP.enabled': 0,
  'security.remote_settings.crlite_filters.enabled': false,
  'security.remote_settings.intermediates.enabled': false,
  'identity.fxaccounts.enabled': false,
};

// A headless firefox whose preferred languages are languages (a list, as
// an Accept-Language header has it; Japanese by default); open(file,
// fragment) gives the page driven in a new tab, opened at its address with
// the fragment (none by default); browser is puppeteer's browser.
// NOTE: runs as root as it is; the protocol listens on a loopback port.
export async function launch({ languages = 'ja' } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'refraction-firefox-'));
  let browser;
  try {
    browser = await puppeteer.launch({
      browser: 'firefox', executablePath: programPath('FIREFOX', 'firefox-esr'), headless: true,
      userDataDir: profile,
      extraPrefsFirefox: { ...PREFERENCES, 'intl.accept_languages': languages },
      defaultViewport: { width: 1024, height: 900 }, timeout: WAIT * 3,
      // NOTE: a release build keeps its own settings server whatever the
      // preference says, unless this is set; it also refuses every
      // connection but the machine's own.
      env: { ...process.env, MOZ_DISABLE_NONLOCAL_CONNECTIONS: '1' },
    });
  } catch (e) {
    fs.rmSync(profile, { recursive: true, force: true });
    throw e;
  }
  return {
    name: 'firefox',
    // The browser itself, for a test that lays the page out in windows of
    // its own sizes.
    browser,
    async open(file, fragment = '') {
      const url = pathToFileURL(path.resolve(file)).href;
      const page = await browser.newPage();
      const errors = [];
      const requests = [];
      page.on('pageerror', (e) => errors.push(String(e && e.message ? e.message : e)));
      page.on('console', (m) => {
        if (m.type() === 'error') errors.push(m.text());
      });
      page.on('request', (r) => requests.push(r.url().slice(0, 100)));
      return driven({
        url,
        ...puppeteerFunctions(page, url + fragment),
        errors: () => errors.slice(),
        requests: () => requests.slice(),
      });
    },
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
    },
  };
}
