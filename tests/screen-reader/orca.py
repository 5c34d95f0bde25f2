"""orca.py: a screen reader's desk for the checks: a virtual X server, a
session bus, speech-dispatcher speaking through espeak-ng into ALSA's null
device (at the speed of real speech, into no sound card), Orca with its
debug log, and Firefox ESR opened at a page, driven by xdotool as a student
drives the keyboard. What Orca says is read from its log: one line
"SPEECH OUTPUT: 'text'" for each thing it speaks.

Depends on: Xvfb, dbus-daemon, orca, speech-dispatcher, espeak-ng,
firefox-esr, xdotool, script (util-linux).
"""
import glob
import os
import re
import shutil
import signal
import subprocess
import time

# What Firefox is told: accessibility always on, and none of its first-run
# pages, preloaded tabs or questions, which Orca would read instead of the
# page; downloads go to the desk's folder without a question.
FIREFOX_PREFS = {
    "accessibility.force_disabled": -1,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "browser.newtab.preload": False,
    "browser.startup.page": 0,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "browser.tabs.warnOnClose": False,
    "browser.sessionstore.resume_from_crash": False,
    "browser.download.useDownloadDir": True,
    "browser.download.folderList": 2,
    "browser.download.always_ask_before_handling_new_types": False,
    "browser.download.panel.shown": True,
    "browser.download.alwaysOpenPanel": False,
    "intl.accept_languages": "en",
}

# speech-dispatcher's own settings for the desk: espeak-ng, into ALSA's null
# device (it takes the sound at the rate a card would).
SPEECHD_CONF = """AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
"""

# NOTE: the spoken text is followed by Orca's voice settings ({...}) on
# the same line.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)' ?(?:\{|voice=|$)", re.MULTILINE)


def free_display():
    """The number of an X display no server holds."""
    for number in range(60, 200):
        if not os.path.exists("/tmp/.X%d-lock" % number) and \
                not os.path.exists("/tmp/.X11-unix/X%d" % number):
            return number
    raise RuntimeError("no free X display")


class Desk:
    """The X server, the bus, Orca and (one at a time) Firefox; stop() ends
    every process it started, by its own id or its session's."""

    def __init__(self, work):
        self.work = work
        self.started = []
        self.firefox = None
        home = os.path.join(work, "home")
        run = os.path.join(work, "run")
        for folder in (home, run, os.path.join(work, "downloads")):
            os.makedirs(folder, exist_ok=True)
        os.chmod(run, 0o700)
        self.display = free_display()
        self.env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=run,
                        XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"),
                        DISPLAY=":%d" % self.display, GNOME_ACCESSIBILITY="1",
                        MOZ_ENABLE_WAYLAND="0", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        for name in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
            self.env.pop(name, None)
        speechd = os.path.join(home, ".config", "speech-dispatcher")
        os.makedirs(speechd, exist_ok=True)
        with open(os.path.join(speechd, "speechd.conf"), "w") as f:
            f.write(SPEECHD_CONF)
        self.log = os.path.join(work, "orca.log")

    def spawn(self, argv, name):
        """Starts a program in a session of its own, its output in the work
        folder."""
        out = open(os.path.join(self.work, name + ".out"), "w")
        p = subprocess.Popen(argv, env=self.env, stdout=out, stderr=subprocess.STDOUT,
                             stdin=subprocess.DEVNULL, start_new_session=True)
        self.started.append(p)
        return p

    def start(self):
        """The X server, the session bus, then Orca, once Orca has said it
        is on."""
        self.spawn(["Xvfb", ":%d" % self.display, "-screen", "0", "1280x1024x24",
                    "-nolisten", "tcp"], "xvfb")
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X%d" % self.display):
                break
            time.sleep(0.1)
        bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                              "--print-pid=1"], env=self.env, capture_output=True, text=True,
                             check=True).stdout.split()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus[0]
        self.bus_pid = int(bus[1])
        if shutil.which("gsettings"):
            subprocess.run(["gsettings", "set", "org.gnome.desktop.interface",
                            "toolkit-accessibility", "true"], env=self.env, check=False)
        # NOTE: Orca writes its debug log through a buffer, which fills only
        # now and then; on a terminal (script's) it writes each line at once.
        prefs = os.path.join(self.work, "orca-prefs")
        os.makedirs(prefs, exist_ok=True)
        self.spawn(["script", "-qfec", "orca --replace -u %s --debug-file /dev/stdout" % prefs,
                    self.log], "orca")
        self.wait_spoken(0, lambda said: "Screen reader on." in said, 30)

    def said(self, since=0):
        """Every text Orca has spoken, from a place in its log on."""
        if not os.path.exists(self.log):
            return []
        with open(self.log, "rb") as f:
            f.seek(since)
            text = f.read().decode("utf-8", "replace")
        return [m.group(1) for m in SPOKEN.finditer(text)]

    def mark(self):
        """The place in Orca's log now."""
        return os.path.getsize(self.log) if os.path.exists(self.log) else 0

    def wait_spoken(self, since, done, seconds):
        """Waits until done(texts spoken since) holds, at most seconds;
        returns the texts spoken, and whether it held."""
        end = time.time() + seconds
        while True:
            texts = self.said(since)
            if done(texts):
                return texts, True
            if time.time() > end:
                return texts, False
            time.sleep(0.2)

    def quiet(self, since, seconds=1.5, most=20):
        """Waits until Orca has said nothing new for seconds (at most most
        seconds in all); returns what it said since."""
        end = time.time() + most
        count, still = -1, time.time()
        while time.time() < end:
            texts = self.said(since)
            if len(texts) != count:
                count, still = len(texts), time.time()
            elif time.time() - still >= seconds:
                break
            time.sleep(0.2)
        return self.said(since)

    def open(self, address, title):
        """Firefox, with a fresh profile, at an address; returns once Orca
        has said that the page with that title finished loading."""
        self.close()
        profile = os.path.join(self.work, "profile")
        shutil.rmtree(profile, ignore_errors=True)
        os.makedirs(profile)
        prefs = dict(FIREFOX_PREFS)
        prefs["browser.download.dir"] = os.path.join(self.work, "downloads")
        with open(os.path.join(profile, "user.js"), "w") as f:
            for name, value in prefs.items():
                shown = ("true" if value else "false") if isinstance(value, bool) else \
                    ('"%s"' % value if isinstance(value, str) else str(value))
                f.write('user_pref("%s", %s);\n' % (name, shown))
        since = self.mark()
        self.firefox = self.spawn(["firefox-esr", "--no-remote", "--profile", profile,
                                   address], "firefox")
        # NOTE: Orca 43 (Debian 12) says "Finished loading TITLE"; later
        # ones (Debian 13) only the page's summary, "Page has ...".
        _, loaded = self.wait_spoken(since, lambda said: any(
            "Finished loading " + title in t or t.startswith("Page has ") for t in said), 60)
        if not loaded:
            raise RuntimeError("Orca never said the page finished loading")
        # NOTE: no window manager gives the window the keyboard: xdotool does.
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "firefox"],
                                env=self.env, capture_output=True, text=True).stdout.split()
        if window:
            subprocess.run(["xdotool", "windowfocus", window[-1]], env=self.env, check=False)
        return since

    def keys(self, *names, pause=0.6):
        """Presses keys as a person would (xdotool's names: Tab, Right,
        plus, minus, 1, q, shift+Tab, Return), a pause after each."""
        for name in names:
            subprocess.run(["xdotool", "key", "--clearmodifiers", name], env=self.env,
                           check=True)
            time.sleep(pause)

    def type(self, text):
        """Types a text into the focused field."""
        subprocess.run(["xdotool", "type", "--delay", "120", text], env=self.env, check=True)

    def downloads(self):
        """The files Firefox has saved."""
        return sorted(glob.glob(os.path.join(self.work, "downloads", "*")))

    def close(self):
        """Ends Firefox, if it runs."""
        if self.firefox is not None:
            end(self.firefox)
            self.started.remove(self.firefox)
            self.firefox = None

    def stop(self):
        """Ends everything the desk started, newest first, and the speech
        server Orca's speech started on the bus."""
        self.close()
        for p in reversed(self.started):
            end(p)
        pids = glob.glob(os.path.join(self.env["XDG_RUNTIME_DIR"], "speech-dispatcher",
                                      "pid", "*.pid"))
        for path in pids:
            try:
                os.kill(int(open(path).read().strip()), signal.SIGTERM)
            except (ValueError, OSError):
                pass
        try:
            os.kill(self.bus_pid, signal.SIGTERM)
        except (AttributeError, OSError):
            pass


def end(p):
    """Ends a process started in a session of its own, and that session."""
    try:
        os.killpg(p.pid, signal.SIGTERM)
    except OSError:
        pass
    try:
        p.wait(10)
    except subprocess.TimeoutExpired:
        try:
            os.killpg(p.pid, signal.SIGKILL)
        except OSError:
            pass
        p.wait()
