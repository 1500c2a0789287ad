#!/usr/bin/env python3
"""The browser build in a real headless Chromium.

Serves the built page folder from a temporary copy on a free loopback port and drives Debian's
Chromium through chromedriver (python3-selenium) and the DevTools protocol:

  1. cold load to the menu (timed), accept the terms and start a game with touch events, aim and
     fire a volley by a touch drag, let the bot play 20 turns; hide the page mid-volley (another
     tab in front) and find the game's resume snapshot of that moment in IndexedDB; reload, find
     the Profile kept and "CONTINUE STAGE N", continue and play on; then cut the stored save short
     and find it kept aside on the next load;
  2. the game scene at a fixed frame against the native headless screenshot of the same state
     (same seed, clock and size): same layout, pixels within a small tolerance;
  3. a 500-ball volley at 540x960, reported from the page's own frame-time counter;
  4. screenshots of the menu, a volley on a 390x844 touch phone and the result panel;
  5. the online board: redis-server and the native kubrelo-services (allowing the page's origin)
     on free loopback ports in a temporary folder; the page, given the server by ?services=, plays
     a bot game to its end and reports it from the result panel; the server's verifier replays
     the page's recording with the native `kubrelo replay check`, and the player's row is on the
     page's leaderboard.

    browser_test.py --site build/web/site --native build/release/kubrelo [--out DIR]

Chromium is `chromium` on PATH or $KUBRELO_CHROMIUM, the driver `chromedriver` or
$KUBRELO_CHROMEDRIVER. Exit status 0 when every check passed; figures go to standard output.
"""
import argparse
import base64
import functools
import http.server
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

SEED = 7
UTC = "2026-03-02T10:00:00Z"
COMPARE_FRAMES = 120
ONLINE_SEED = 3
TURNS = 20


# The page's save folder in IndexedDB: emscripten's IDBFS keeps each file of /save as an entry
# of the FILE_DATA store of the database "/save", keyed by its path.
CUT_SAVE_SHORT = """
var done = arguments[arguments.length - 1];
var open = indexedDB.open('/save');
open.onerror = function () { done('cannot open the database'); };
open.onsuccess = function () {
  var tx = open.result.transaction(['FILE_DATA'], 'readwrite'), store = tx.objectStore('FILE_DATA');
  var read = store.get('/save/gamesave.save');
  read.onsuccess = function () {
    var entry = read.result;
    if (!entry) { done('no save stored'); return; }
    entry.contents = entry.contents.slice(0, 10);
    entry.timestamp = new Date();
    store.put(entry, '/save/gamesave.save');
  };
  tx.oncomplete = function () { done('ok'); };
  tx.onerror = function () { done('the write failed'); };
};
"""
# One stored file of the save folder, base64 (null when it is not there).
STORED_FILE = """
var path = arguments[0], done = arguments[arguments.length - 1];
var open = indexedDB.open('/save');
open.onerror = function () { done(null); };
open.onsuccess = function () {
  var read = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(path);
  read.onsuccess = function () {
    var entry = read.result;
    if (!entry || !entry.contents) { done(null); return; }
    var bytes = new Uint8Array(entry.contents), text = '';
    for (var i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    done(btoa(text));
  };
  read.onerror = function () { done(null); };
};
"""
STORED_NAMES = """
var done = arguments[arguments.length - 1];
var open = indexedDB.open('/save');
open.onerror = function () { done([]); };
open.onsuccess = function () {
  var keys = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').getAllKeys();
  keys.onsuccess = function () { done(keys.result); };
  keys.onerror = function () { done([]); };
};
"""


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# --- The page's server: a temporary copy of the folder on a free loopback port ------------------

class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"})

    def log_message(self, *args):
        pass

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


class PageServer:
    def __init__(self, site):
        self.root = tempfile.mkdtemp(prefix="kubrelo-site-")
        shutil.copytree(site, self.root, dirs_exist_ok=True)
        handler = functools.partial(QuietHandler, directory=self.root)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
        shutil.rmtree(self.root, ignore_errors=True)


# --- Chromium -------------------------------------------------------------------------------

def find_program(setting, name):
    path = os.environ.get(setting) or shutil.which(name)
    check(path and os.access(path, os.X_OK), "%s not found: install Debian's %s or set %s" % (name, name, setting))
    return path


class Browser:
    def __init__(self, width, height, scale=1, touch=False):
        self.profile = tempfile.mkdtemp(prefix="kubrelo-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = find_program("KUBRELO_CHROMIUM", "chromium")
        for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--user-data-dir=" + self.profile, "--window-size=%d,%d" % (width, height),
                     "--autoplay-policy=user-gesture-required"]:
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        service = Service(find_program("KUBRELO_CHROMEDRIVER", "chromedriver"))
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.set_script_timeout(30)
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": touch})
        if touch:
            self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def cdp(self, method, params):
        return self.driver.execute_cdp_cmd(method, params)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def open(self, url, timeout=30):
        self.driver.get(url)
        self.wait("window.kubrelo && window.kubrelo.ready()", timeout, "the page did not show its first frame")

    def wait(self, condition, timeout, message, every=0.05):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.js("try { return !!(%s); } catch (e) { return false; }" % condition):
                return
            time.sleep(every)
        log = self.js("try { return kubrelo.dump().log.slice(-8); } catch (e) { return null; }")
        raise Failure("%s (waited %d s; last log lines: %s)" % (message, timeout, log))

    def dump(self):
        return self.js("return kubrelo.dump();")

    def widget(self, name):
        w = self.js("return kubrelo.widgetCentre(arguments[0]);", name)
        check(w is not None, "no widget named %s on the page" % name)
        return w

    def touch(self, kind, points):
        self.cdp("Input.dispatchTouchEvent",
                 {"type": kind, "touchPoints": [{"x": x, "y": y, "id": i} for i, (x, y) in enumerate(points)]})

    def tap(self, name, timeout=10):
        self.wait("(kubrelo.widgetCentre(%s) || {}).active" % json.dumps(name), timeout, "%s is not shown" % name)
        w = self.widget(name)
        self.touch("touchStart", [(w["x"], w["y"])])
        time.sleep(0.05)
        self.touch("touchEnd", [])
        time.sleep(0.05)

    def tap_until(self, name, condition, timeout, message):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            self.tap(name)
            try:
                self.wait(condition, 1, message)
                return
            except Failure:
                pass
        raise Failure(message)

    def canvas_png(self):
        url = self.js("return document.getElementById('canvas').toDataURL('image/png');")
        return base64.b64decode(url.split(",", 1)[1])

    def screenshot(self, path):
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.cdp("Page.captureScreenshot", {"format": "png"})["data"]))

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


# --- PNG reading (8-bit RGB or RGBA, not interlaced: what Chromium and the game write) ------------

def read_png(data):
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    check(depth == 8 and colour in (2, 6) and interlace == 0, "unsupported PNG layout %s" % (header,))
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line[j] for k in range(0, stride, channels) for j in range(k, k + 3)))
        previous = line
    return width, height, rows


def compare_pictures(a, b):
    """The mean difference per channel (0..255) and the share of pixels that differ by more
    than 64 in some channel."""
    (wa, ha, ra), (wb, hb, rb) = a, b
    check((wa, ha) == (wb, hb), "the pictures differ in size: %dx%d against %dx%d" % (wa, ha, wb, hb))
    total, far = 0, 0
    for row_a, row_b in zip(ra, rb):
        for i in range(0, len(row_a), 3):
            d = (abs(row_a[i] - row_b[i]), abs(row_a[i + 1] - row_b[i + 1]), abs(row_a[i + 2] - row_b[i + 2]))
            total += sum(d)
            far += max(d) > 64
    return total / (wa * ha * 3), far / (wa * ha)


def layout_rows(picture, band=24):
    """The mean brightness of each band of rows: where the field, the bars and the panels are."""
    width, height, rows = picture
    means = []
    for top in range(0, height - band + 1, band):
        s = sum(sum(rows[y]) for y in range(top, top + band))
        means.append(s / (band * width * 3))
    return means


def recording_trailer(data):
    """The trailer (JSON) of a game recording: "KUBRELO-REPLAY", a version byte, then the header,
    the frames and the trailer, each a 32-bit little-endian length and its bytes."""
    magic = b"KUBRELO-REPLAY"
    check(data[:len(magic)] == magic, "not a game recording")
    pos = len(magic) + 1
    parts = []
    for _ in range(3):
        (length,) = struct.unpack("<I", data[pos:pos + 4])
        parts.append(data[pos + 4:pos + 4 + length])
        pos += 4 + length
    return json.loads(parts[2])


def stored_file(b, path):
    text = b.driver.execute_async_script(STORED_FILE, path)
    return base64.b64decode(text) if text else None


# --- The services: redis-server and the native kubrelo-services on free loopback ports -----------

def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class ServicesStack:
    """redis-server and kubrelo-services (its verifier replaying with the native game beside it)
    in a temporary folder, allowing the page's origin; stopped by close()."""

    def __init__(self, native, page_origin):
        self.dir = tempfile.mkdtemp(prefix="kubrelo-services-")
        # The programs get no LD_PRELOAD: a preloaded clock (a run under faketime) stops redis-server.
        env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
        self.processes = []
        redis_port, self.port = free_port(), free_port()
        self.url = "http://127.0.0.1:%d" % self.port
        try:
            self.start(["redis-server", "--bind", "127.0.0.1", "--port", str(redis_port), "--dir", self.dir,
                        "--save", "", "--appendonly", "no", "--daemonize", "no"], "redis.log", env)
            program = os.path.join(os.path.dirname(os.path.abspath(native)), "kubrelo-services")
            check(os.access(program, os.X_OK), "%s is missing: build the native release preset" % program)
            work = os.path.join(self.dir, "work")
            os.makedirs(work)
            self.start([program, "--listen", "127.0.0.1:%d" % self.port, "--redis", "127.0.0.1:%d" % redis_port,
                        "--verifiers", "1", "--game", os.path.abspath(native), "--work-dir", work,
                        "--allow-origin", page_origin], "services.log", env)
            end = time.monotonic() + 20
            while not self.healthy():
                check(time.monotonic() < end, "kubrelo-services did not answer /health (see %s)" % self.log())
                time.sleep(0.1)
        except BaseException:
            self.close()
            raise

    def start(self, argv, log, env):
        with open(os.path.join(self.dir, log), "wb") as out:
            self.processes.append(subprocess.Popen(argv, stdout=out, stderr=subprocess.STDOUT, env=env,
                                                   stdin=subprocess.DEVNULL))

    def healthy(self):
        try:
            with urllib.request.urlopen(self.url + "/health", timeout=2) as answer:
                return answer.status == 200
        except OSError:
            return False

    def log(self):
        try:
            with open(os.path.join(self.dir, "services.log"), errors="replace") as f:
                return f.read()[-2000:]
        except OSError:
            return ""

    def close(self):
        for p in reversed(self.processes):
            p.terminate()
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        self.processes = []
        shutil.rmtree(self.dir, ignore_errors=True)


# --- The checks -------------------------------------------------------------------------------

def native_check(native, recording):
    """`kubrelo replay check` of the native build on a recording's bytes: its exit status and line."""
    folder = tempfile.mkdtemp(prefix="kubrelo-check-")
    try:
        path = os.path.join(folder, "game.krec")
        with open(path, "wb") as f:
            f.write(recording)
        env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
        done = subprocess.run([native, "replay", "check", path], capture_output=True, text=True, timeout=300, env=env)
        try:
            line = json.loads(done.stdout.strip().splitlines()[-1])
        except (ValueError, IndexError):
            line = {"output": done.stdout + done.stderr}
        return done.returncode, line
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def play_in_the_browser(server, native, out):
    """Cold load, terms, a touch-drag volley, the bot's 20 turns, the page hidden mid-volley, a
    reload keeping the Profile and the game to continue."""
    b = Browser(540, 960, touch=True)
    figures = {}
    try:
        started = time.monotonic()
        b.open(server.url)
        figures["cold_load_ms"] = b.js("return kubrelo.firstFrameAt();")
        figures["cold_load_wall_ms"] = (time.monotonic() - started) * 1000
        b.wait("kubrelo.dump().scene === 'App_Scene'", 10, "the menu did not open")

        # The menu takes its first seconds to settle (its panel takes no presses meanwhile).
        b.tap_until("TermsToggle", "kubrelo.dump().widgets.TermsToggle.isOn", 15, "the terms toggle did not turn on")
        b.screenshot(os.path.join(out, "menu-terms.png"))
        b.tap("TermsConfirmButton")
        b.wait("!(kubrelo.widgetCentre('TermsConfirmButton') || {}).active", 5, "the terms panel stayed open")
        time.sleep(0.5)
        b.screenshot(os.path.join(out, "menu.png"))
        b.tap("StartButton")
        b.wait("kubrelo.dump().scene === 'MainScene'", 10, "the game did not start from StartButton")

        # Aim and fire by a touch drag: down below the field, up and to the right, release.
        b.wait("kubrelo.dump().BottomWall.isBallStickBottom", 15, "aiming did not open")
        time.sleep(0.5)
        before = b.dump()["BlockManager"]["shootCount"]
        start = b.js("return kubrelo.worldToClient(0, -3);")
        b.touch("touchStart", [start])
        for k in range(1, 9):
            at = b.js("return kubrelo.worldToClient(arguments[0], arguments[1]);", 0.15 * k, -3 + 0.22 * k)
            b.touch("touchMove", [at])
            time.sleep(0.03)
        b.touch("touchEnd", [])
        b.wait("kubrelo.dump().BlockManager.shootCount > %d" % before, 60,
               "the touch drag fired no volley (shootCount stayed %d)" % before)
        figures["touch_volley"] = "fired"

        b.js("kubrelo.bot(1000);")
        turns_at = b.dump()["BlockManager"]["shootCount"]
        deadline = time.monotonic() + 420
        played = 0
        while time.monotonic() < deadline:
            d = b.dump()
            count = d["BlockManager"]["shootCount"]
            if count < turns_at:  # a new game after a game over: count its turns from 0
                played += turns_at
                turns_at = 0
            if played + count - turns_at >= TURNS and d["BottomWall"]["isBallStickBottom"]:
                break
            time.sleep(0.25)
        played += b.dump()["BlockManager"]["shootCount"] - turns_at
        check(played >= TURNS, "the bot played %d turns in 7 minutes, not %d" % (played, TURNS))
        figures["bot_turns"] = played

        # Hidden mid-volley (another tab in front, as a player switching tabs): the game stands
        # still and its resume snapshot of that moment reaches IndexedDB while the page is hidden.
        b.wait("kubrelo.dump().TouchContol.shootBallCount > 0 && !kubrelo.dump().BottomWall.isBallStickBottom", 60,
               "the bot fired no volley after its 20 turns")
        b.js("kubrelo.bot(false);")
        b.wait("!kubrelo.persisting()", 10, "the save folder never finished writing to IndexedDB")
        at_volley = stored_file(b, "/save/game.resume")
        check(at_volley is not None, "no resume snapshot in IndexedDB at the volley's start")
        time.sleep(0.8)  # the volley flies on
        stage = b.dump()["BlockManager"]["shootCount"]
        profile = b.dump()["MenuManager"]
        game_tab = b.driver.current_window_handle
        b.driver.switch_to.new_window("tab")
        b.driver.get(server.url + "blank")  # any page of the game's origin reads its IndexedDB
        hidden_at = time.monotonic()
        snapshot = None
        while time.monotonic() < hidden_at + 10:
            data = stored_file(b, "/save/game.resume")
            if data and data != at_volley:
                snapshot, snapshot_bytes = recording_trailer(data), data
                break
            time.sleep(0.1)
        check(snapshot is not None, "hiding the page wrote no new resume snapshot to IndexedDB")
        before = recording_trailer(at_volley)
        check(snapshot["frames"] > before["frames"] and snapshot["snapshot"]["volley"] and snapshot["stage"] == stage,
              "the snapshot written on hiding is not of the moment the page was hidden: %s frames at stage %s "
              "(the volley's start: %s frames)" % (snapshot["frames"], snapshot["stage"], before["frames"]))
        figures["hidden_snapshot"] = {"stage": stage, "frames_at_volley_start": before["frames"],
                                      "frames_when_hidden": snapshot["frames"],
                                      "in_indexeddb_after_ms": round((time.monotonic() - hidden_at) * 1000)}
        # The snapshot is the page's recording so far (frames of the browser's own, uneven time
        # steps): the native game plays it to the same state.
        status, line = native_check(native, snapshot_bytes)
        check(status == 0 and line.get("digestMatches") is True,
              "the native replay check does not reach the page's snapshot: exit %d, %s" % (status, line))
        figures["hidden_snapshot"]["native_check"] = line
        b.driver.close()
        b.driver.switch_to.window(game_tab)

        # Shown again the volley flies on; the reload's pagehide keeps the game as it is then.
        stage = b.dump()["BlockManager"]["shootCount"]
        b.driver.refresh()
        b.wait("window.kubrelo && window.kubrelo.ready()", 30, "the page did not come back after the reload")
        b.wait("kubrelo.dump().scene === 'App_Scene'", 10, "the menu did not open after the reload")
        kept = b.dump()["MenuManager"]
        check(kept.get("isAllowTerms") is True, "after the reload the terms are not accepted: the Profile was not kept")
        terms = b.js("return (kubrelo.widgetCentre('TermsConfirmButton') || {}).active;")
        check(not terms, "the terms panel came back after the reload")
        changed = {k: (profile[k], kept[k]) for k in profile if k in kept and profile[k] != kept[k]}
        check(not changed, "the Profile after the reload differs from the one before it: %s" % changed)
        figures["profile_after_reload"] = {k: kept[k] for k in ("currency0", "currency1", "isAllowTerms") if k in kept}

        # The hidden game is there to continue, at its stage; it comes back as it was and plays on.
        label = "CONTINUE STAGE %d" % stage
        b.wait("(kubrelo.widgetCentre('ResumeButton') || {}).active && kubrelo.dump().labels.ResumeLabel === %s"
               % json.dumps(label), 10, "the menu shows no %s after the reload" % label)
        time.sleep(3.5)  # past the menu's intro, which takes no presses
        b.screenshot(os.path.join(out, "menu-continue.png"))
        b.tap_until("ResumeButton", "kubrelo.dump().scene === 'MainScene'", 20, "ResumeButton did not continue the game")
        b.wait("kubrelo.dump().log.some(function (l) { return l.indexOf('Continuing the game at stage %d') >= 0; })"
               % stage, 20, "the game did not continue at stage %d" % stage)
        check(not b.js("return kubrelo.dump().log.some(function (l) { return l.indexOf('differs from its snapshot') >= 0; });"),
              "the continued game differs from its snapshot")
        b.js("kubrelo.bot(1000);")
        b.wait("kubrelo.dump().BlockManager.shootCount > %d || kubrelo.dump().TouchContol.isGameOver" % stage, 120,
               "the continued game did not play on past stage %d" % stage)
        b.js("kubrelo.bot(false);")
        figures["continued"] = {"label": label, "then_at_stage": b.dump()["BlockManager"]["shootCount"]}
        b.wait("!kubrelo.persisting()", 10, "the save folder never finished writing to IndexedDB")

        # A save cut short in storage (as a write torn by a crash would leave it): the page keeps
        # it aside, says why and starts from a fresh Profile.
        cut = b.driver.execute_async_script(CUT_SAVE_SHORT)
        check(cut == "ok", "cannot cut the stored save short: %s" % cut)
        b.driver.refresh()
        b.wait("window.kubrelo && window.kubrelo.ready()", 30, "the page did not come back after the save was cut short")
        b.wait("kubrelo.dump().log.some(function (l) { return l.indexOf('is damaged') >= 0; })", 10,
               "the page did not report the damaged save")
        b.wait("!kubrelo.persisting()", 10, "the save folder never finished writing to IndexedDB")
        names = b.driver.execute_async_script(STORED_NAMES)
        check("/save/gamesave.save.damaged-1" in names, "the damaged save was not kept aside: %s" % names)
        check(b.dump()["MenuManager"].get("isAllowTerms") is False, "the damaged save was half-read")
        figures["damaged_save"] = "kept aside as gamesave.save.damaged-1"
    finally:
        b.close()
    return figures


def compare_with_native(server, native, out):
    """The game scene at frame COMPARE_FRAMES, in the page and in the native headless runner."""
    query = "?seed=%d&scene=MainScene&frames=%d&utc=%s" % (SEED, COMPARE_FRAMES, UTC)
    b = Browser(540, 960)
    try:
        b.open(server.url + query)
        b.wait("kubrelo.dump().frame >= %d" % COMPARE_FRAMES, 30, "the page did not reach frame %d" % COMPARE_FRAMES)
        time.sleep(0.2)
        web_png = b.canvas_png()
    finally:
        b.close()
    with open(os.path.join(out, "compare-web.png"), "wb") as f:
        f.write(web_png)
    data = tempfile.mkdtemp(prefix="kubrelo-native-")
    native_png = os.path.join(out, "compare-native.png")
    try:
        subprocess.run([native, "--headless", "--scene", "MainScene", "--frames", str(COMPARE_FRAMES),
                        "--seed", str(SEED), "--utc", UTC, "--size", "540x960", "--data-dir", data,
                        "--screenshot", native_png], check=True, timeout=120)
    finally:
        shutil.rmtree(data, ignore_errors=True)
    with open(native_png, "rb") as f:
        native_picture = read_png(f.read())
    web_picture = read_png(web_png)
    mean, far = compare_pictures(web_picture, native_picture)
    bands_web, bands_native = layout_rows(web_picture), layout_rows(native_picture)
    worst_band = max(abs(x - y) for x, y in zip(bands_web, bands_native))
    check(mean < 3.0 and far < 0.02 and worst_band < 12,
          "the page's picture is not the native one: mean difference %.2f, %.2f%% of pixels far off, "
          "worst band %.1f (see compare-web.png, compare-native.png)" % (mean, far * 100, worst_band))
    return {"mean_difference": round(mean, 3), "pixels_far_off_percent": round(far * 100, 3),
            "worst_band_difference": round(worst_band, 2)}


def big_volley(server, out, balls=500):
    """A volley of 500 balls at 540x960: the page's frame-time counter while it flies."""
    b = Browser(540, 960)
    try:
        b.open(server.url + "?seed=%d&scene=MainScene&balls=%d" % (SEED, balls))
        b.wait("kubrelo.dump().BottomWall.isBallStickBottom && kubrelo.dump().TouchContol.ballCount >= %d" % balls,
               20, "aiming did not open with %d balls" % balls)
        time.sleep(0.5)
        b.js("kubrelo.bot(true);")
        b.wait("kubrelo.dump().TouchContol.shootBallCount >= %d && !kubrelo.dump().BottomWall.isBallStickBottom" % balls,
               20, "no %d-ball volley started" % balls)
        b.js("kubrelo.bot(false); kubrelo.frameTimes(true);")
        in_flight = 0
        for _ in range(5):  # five looks at how many balls fly (each dump costs the page a little)
            time.sleep(1)
            in_flight = max(in_flight, b.js("return kubrelo.dump().balls.length;"))
        times = b.js("return kubrelo.frameTimes(false);")
        b.screenshot(os.path.join(out, "volley-500.png"))
    finally:
        b.close()
    rounded = {k: {s: round(v, 2) for s, v in times[k].items()} for k in ("workMs", "intervalMs")}
    return {"balls": balls, "most_in_flight": in_flight, "work_ms": rounded["workMs"],
            "interval_ms": rounded["intervalMs"],
            "fps": round(1000.0 / times["intervalMs"]["mean"], 1) if times["intervalMs"].get("mean") else None}


def phone_screenshots(server, out):
    """The menu, a volley and the result panel after a bot game on a 390x844 touch phone."""
    b = Browser(390, 844, scale=3, touch=True)
    try:
        b.open(server.url)
        time.sleep(4)  # past the title card, the menu with its terms panel
        b.screenshot(os.path.join(out, "phone-menu.png"))
        # Ten game frames of 1/60 s a browser frame: the bot's whole game in a minute or so.
        b.open(server.url + "?seed=%d&scene=MainScene&bot=1&frames=1000000&pace=10" % SEED)
        b.wait("kubrelo.dump().BlockManager.shootCount >= 3 && !kubrelo.dump().BottomWall.isBallStickBottom", 90,
               "the bot fired no third volley")
        time.sleep(0.6)
        b.screenshot(os.path.join(out, "phone-volley.png"))
        b.wait("kubrelo.dump().TouchContol.isGameOver", 600, "the bot's game did not end")
        b.js("kubrelo.bot(false);")
        time.sleep(2.5)
        b.screenshot(os.path.join(out, "phone-result.png"))
        stage = b.dump()["BlockManager"]["shootCount"]
    finally:
        b.close()
    return {"result_at_stage": stage}


def online_board(server, native, out):
    """A bot game in the page reported to the native kubrelo-services; its row on the page's board."""
    origin = server.url.rstrip("/")
    services = ServicesStack(native, origin)
    b = Browser(540, 960, touch=True)
    figures = {}
    try:
        # Only a bare http(s) origin names the server; anything else leaves the board local.
        for refused in ["javascript:alert(1)", "ftp://127.0.0.1:%d" % services.port, services.url + "/v1",
                        "http://user:secret@127.0.0.1:%d" % services.port, services.url + "?x=1"]:
            b.open(server.url + "?scene=MainScene&frames=5&services=" + urllib.parse.quote(refused, safe=""))
            check(b.dump()["services"].get("online") is not True, "?services=%s was taken as a server" % refused)
        # Ten game frames of 1/60 s a browser frame: the bot's whole game in a minute or so.
        b.open(server.url + "?seed=%d&scene=MainScene&bot=1&frames=1000000&pace=10&services=%s"
               % (ONLINE_SEED, urllib.parse.quote(services.url, safe="")))
        b.wait("kubrelo.dump().services.online === true", 10, "the page did not take the server from ?services=")
        b.wait("kubrelo.dump().TouchContol.isGameOver", 600, "the bot's game did not end")
        b.js("kubrelo.bot(false);")
        stage = b.dump()["BlockManager"]["shootCount"]
        figures["stage"] = stage
        # The result panel's Ranking: sign in (the first time: a name), report, show the board.
        b.tap("RankingButton")
        b.wait("(kubrelo.widgetCentre('SignInOkButton') || {}).active", 20, "the sign-in screen did not show")
        name = b.dump()["widgets"].get("SignInNameField", {}).get("text") or "Player"
        b.tap("SignInOkButton")
        b.wait("kubrelo.dump().services.signedIn && kubrelo.dump().services.leaderboardShown", 30,
               "no sign-in and no board from the server (%s)" % services.log())
        b.tap("LeaderboardCloseButton")
        started = time.monotonic()
        b.wait("kubrelo.dump().services.pendingReports.length === 0", 120,
               "the server did not verify the page's report (%s)" % services.log())
        figures["verified_in_s"] = round(time.monotonic() - started, 1)
        log = b.dump()["log"]
        verdict = [l for l in log if "the report of %d" % stage in l]
        check(any("is on the board" in l for l in verdict),
              "the native replay check did not take the page's recording: %s (%s)" % (verdict, services.log()))
        b.tap("RankingButton")
        b.wait("kubrelo.dump().services.leaderboardShown", 30, "the board did not show again")
        b.wait("kubrelo.dump().labels.LeaderboardRowsText.indexOf(%s) >= 0" % json.dumps(name), 10,
               "the player's row is not on the page's board")
        board = b.dump()["services"]["leaderboard"]
        check({"name": name, "score": stage} in board, "the board has no row %s at stage %d: %s" % (name, stage, board))
        time.sleep(0.5)
        b.screenshot(os.path.join(out, "online-board.png"))
        figures["board"] = board
        figures["rows_text"] = b.dump()["labels"]["LeaderboardRowsText"]
    finally:
        b.close()
        services.close()
    return figures


def site_size(site):
    files = {}
    for name in sorted(os.listdir(site)):
        files[name] = os.path.getsize(os.path.join(site, name))
    return files


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--native", required=True)
    parser.add_argument("--out", default=None, help="keep the screenshots here (default: a temporary folder)")
    parser.add_argument("--skip-phone", action="store_true", help="leave out the phone screenshots and the bot game")
    parser.add_argument("--skip-online", action="store_true", help="leave out the online board (redis-server, kubrelo-services)")
    parser.add_argument("--only", default=None, help="run only these steps (comma-separated: play,compare,volley,phone,online)")
    options = parser.parse_args()
    out = options.out or tempfile.mkdtemp(prefix="kubrelo-browser-test-")
    os.makedirs(out, exist_ok=True)
    server = PageServer(options.site)
    report = {"download_bytes": site_size(options.site)}
    report["download_total_mb"] = round(sum(report["download_bytes"].values()) / 1e6, 2)
    failed = []
    steps = [("play", lambda: play_in_the_browser(server, options.native, out)),
             ("compare", lambda: compare_with_native(server, options.native, out)),
             ("volley", lambda: big_volley(server, out))]
    if not options.skip_phone:
        steps.append(("phone", lambda: phone_screenshots(server, out)))
    if not options.skip_online:
        steps.append(("online", lambda: online_board(server, options.native, out)))
    if options.only:
        steps = [s for s in steps if s[0] in options.only.split(",")]
    try:
        for name, step in steps:
            began = time.monotonic()
            try:
                report[name] = step()
                print("ok   %-8s %5.1f s  %s" % (name, time.monotonic() - began, json.dumps(report[name])), flush=True)
            except (Failure, subprocess.CalledProcessError, subprocess.TimeoutExpired) as e:
                failed.append(name)
                print("FAIL %-8s %5.1f s  %s" % (name, time.monotonic() - began, e), flush=True)
    finally:
        server.close()
    print("download: %s MB in %s" % (report["download_total_mb"], json.dumps(report["download_bytes"])))
    print("screenshots in %s" % out)
    with open(os.path.join(out, "report.json"), "w") as f:
        json.dump(report, f, indent=2)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
