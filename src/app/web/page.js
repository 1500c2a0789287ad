// The page's side of the browser front end (web_main.cpp is the game's side). Emscripten puts
// this script ahead of its own, so `Module` and, once the game runs, FS, HEAPU8 and the
// kubrelo_* calls are in reach. It:
//   - passes the page address's game options (seed, scene, utc, frames, pace, bot, balls) to main,
//     and ?services=URL, the online leaderboard's server (an http:// or https:// origin only);
//   - keeps the save folder /save in IndexedDB: read before the game starts, written back in one
//     transaction after every file the game replaces (so a closed tab never leaves half a save);
//   - sizes the canvas to the game's 9:16 letterbox at the device pixel ratio;
//   - feeds fingers (touch events, several at once), the mouse and the pen (pointer events) and
//     the game's keys into the game's input;
//   - plays the mix through Web Audio, started by the first touch, click or key;
//   - stands the game still while the page is hidden, and has the game in progress written as
//     the resume snapshot and sent to IndexedDB at once;
//   - gives tests `window.kubrelo`: the state dump, where a widget is, the frame-time counter.
var kubreloPage = (function () {
  "use strict";
  var canvas = document.getElementById("canvas");
  var status = document.getElementById("status");
  var context = null, image = null;
  var firstFrameAt = 0, running = false;

  var query = new URLSearchParams(window.location.search);
  var args = [];
  ["seed", "scene", "utc", "frames", "pace", "bot", "balls"].forEach(function (name) {
    var value = query.get(name);
    if (value !== null && /^[0-9A-Za-z_:.\-]{1,40}$/.test(value)) args.push("--" + name, value);
  });
  // The server the page reports to and reads the board from: a bare http(s) origin, nothing else
  // (no path, no user name, no other scheme). Without it the setting gameServices.server holds.
  function servicesOrigin(text) {
    var url;
    try { url = new URL(text); } catch (e) { return null; }
    if (url.protocol !== "http:" && url.protocol !== "https:") return null;
    if (url.username || url.password || url.pathname !== "/" || url.search || url.hash) return null;
    return url.origin;
  }
  if (query.get("services") !== null) {
    var services = servicesOrigin(query.get("services"));
    if (services) args.push("--services", services);
    else console.warn("kubrelo: ?services= takes an http:// or https:// address with no path; the board stays local");
  }
  Module.arguments = args;
  Module.canvas = canvas;
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.warn(text); };

  // --- The save folder in IndexedDB ---------------------------------------------------------
  var syncing = false, syncAgain = false;
  function persist() {
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn("kubrelo: cannot write the save folder to IndexedDB: " + error);
      if (syncAgain) { syncAgain = false; persist(); }
    });
  }
  // Files the game removes (a resume snapshot once its game is over) reach IndexedDB with the
  // next write, or within two seconds.
  setInterval(function () { if (running && !document.hidden) persist(); }, 2000);
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir("/save");
    FS.mount(IDBFS, {}, "/save");
    addRunDependency("kubrelo-save-folder");
    FS.syncfs(true, function (error) {
      if (error) console.warn("kubrelo: cannot read the save folder from IndexedDB: " + error);
      removeRunDependency("kubrelo-save-folder");
    });
  });

  // --- The canvas: letterboxed 9:16 at the device pixel ratio ----------------------------------
  var kMaxCanvasWidth = 1080;
  function fit() {
    var vw = window.innerWidth, vh = window.innerHeight;
    var w = Math.min(vw, vh * 9 / 16), h = w * 16 / 9;
    canvas.style.width = w + "px";
    canvas.style.height = h + "px";
    var ratio = window.devicePixelRatio || 1;
    var pw = Math.max(1, Math.round(w * ratio)), ph = Math.max(1, Math.round(h * ratio));
    if (pw > kMaxCanvasWidth) { ph = Math.round(ph * kMaxCanvasWidth / pw); pw = kMaxCanvasWidth; }
    if (canvas.width !== pw || canvas.height !== ph) { canvas.width = pw; canvas.height = ph; }
  }
  window.addEventListener("resize", fit);
  fit();

  function present(pointer, width, height) {
    if (!context) context = canvas.getContext("2d", { alpha: false });
    if (!image || image.width !== width || image.height !== height) image = context.createImageData(width, height);
    image.data.set(HEAPU8.subarray(pointer, pointer + width * height * 4));
    context.putImageData(image, 0, 0);
    if (!firstFrameAt) {
      firstFrameAt = performance.now();
      if (status) status.style.display = "none";
    }
  }

  // --- Sound ---------------------------------------------------------------------------------
  var audio = null, pullLeft = 0, pullRight = 0, kBlock = 2048;
  function startAudio() {
    if (!running) return;
    if (!audio) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      try { audio = new Context({ sampleRate: 44100 }); } catch (e) { audio = new Context(); }
      var node = audio.createScriptProcessor(kBlock, 0, 2);
      pullLeft = _malloc(kBlock * 4);
      pullRight = _malloc(kBlock * 4);
      node.onaudioprocess = function (event) {
        var out = event.outputBuffer, n = Math.min(out.length, kBlock);
        _kubrelo_audio_pull(pullLeft, pullRight, n);
        out.getChannelData(0).set(HEAPF32.subarray(pullLeft >> 2, (pullLeft >> 2) + n));
        out.getChannelData(1).set(HEAPF32.subarray(pullRight >> 2, (pullRight >> 2) + n));
      };
      node.connect(audio.destination);
    }
    if (audio.state !== "running" && !document.hidden) audio.resume();
    _kubrelo_audio_running(document.hidden ? 0 : 1);
  }

  // --- Input ---------------------------------------------------------------------------------
  function toCanvas(clientX, clientY) {
    var r = canvas.getBoundingClientRect();
    return [(clientX - r.left) * canvas.width / r.width, canvas.height - (clientY - r.top) * canvas.height / r.height];
  }
  // Browsers number fingers with large numbers; the game sees the lowest free small ones.
  var fingers = {};
  function fingerId(identifier, release) {
    if (!(identifier in fingers)) {
      var used = Object.keys(fingers).map(function (k) { return fingers[k]; }), id = 0;
      while (used.indexOf(id) >= 0) ++id;
      fingers[identifier] = id;
    }
    var found = fingers[identifier];
    if (release) delete fingers[identifier];
    return found;
  }
  function onTouch(phase) {
    return function (event) {
      event.preventDefault();
      if (!running) return;
      if (phase === 0) startAudio();
      for (var i = 0; i < event.changedTouches.length; ++i) {
        var t = event.changedTouches[i], at = toCanvas(t.clientX, t.clientY);
        _kubrelo_pointer(phase, fingerId(t.identifier, phase >= 3), at[0], at[1]);
      }
    };
  }
  canvas.addEventListener("touchstart", onTouch(0), { passive: false });
  canvas.addEventListener("touchmove", onTouch(1), { passive: false });
  canvas.addEventListener("touchend", onTouch(3), { passive: false });
  canvas.addEventListener("touchcancel", onTouch(4), { passive: false });
  function onPointer(phase) {
    return function (event) {
      if (event.pointerType === "touch" || !running) return;
      if (phase === 10) { startAudio(); if (event.button !== 0) return; canvas.setPointerCapture(event.pointerId); }
      if (phase === 11 && event.button !== 0) return;
      var at = toCanvas(event.clientX, event.clientY);
      _kubrelo_pointer(phase, 0, at[0], at[1]);
    };
  }
  canvas.addEventListener("pointerdown", onPointer(10));
  canvas.addEventListener("pointerup", onPointer(11));
  canvas.addEventListener("pointermove", onPointer(12));
  canvas.addEventListener("contextmenu", function (event) { event.preventDefault(); });
  var keys = { Backspace: 1, Delete: 2, ArrowLeft: 3, ArrowRight: 4, Home: 5, End: 6, Enter: 7, Escape: 8, F3: 9 };
  window.addEventListener("keydown", function (event) {
    if (!running) return;
    startAudio();
    if (event.key in keys) {
      event.preventDefault();
      if (!event.repeat || event.key !== "F3") _kubrelo_key(keys[event.key]);
    } else if (event.key.length >= 1 && event.key.length <= 2 && !event.ctrlKey && !event.metaKey && !event.altKey) {
      var size = lengthBytesUTF8(event.key) + 1, text = _malloc(size);
      stringToUTF8(event.key, text, size);
      _kubrelo_text(text);
      _free(text);
    }
  });

  // --- Hidden page: the game stands still, the sound stops, the game in progress is written as
  // its resume snapshot and the save folder goes to IndexedDB. A hidden tab may be closed or
  // discarded without a word, so this is the last moment that is sure to come. ----------------
  function setVisible(visible) {
    if (!running) return;
    _kubrelo_visible(visible ? 1 : 0);
    if (audio) {
      if (!visible) { audio.suspend(); _kubrelo_audio_running(0); }
      else { audio.resume(); _kubrelo_audio_running(1); }
    }
    if (!visible) persist();
  }
  document.addEventListener("visibilitychange", function () { setVisible(!document.hidden); });
  window.addEventListener("pagehide", function () { setVisible(false); });
  // Back from the browser's page cache: shown again unless the tab is still in the background.
  window.addEventListener("pageshow", function (event) { if (event.persisted) setVisible(!document.hidden); });

  // --- For tests and bug reports ---------------------------------------------------------------
  function reply(pointer) { return JSON.parse(UTF8ToString(pointer)); }
  function withName(name, call) {
    var size = lengthBytesUTF8(name) + 1, text = _malloc(size);
    stringToUTF8(name, text, size);
    try { return reply(call(text)); } finally { _free(text); }
  }
  function toClient(x, y) {
    var r = canvas.getBoundingClientRect();
    return [r.left + x * r.width / canvas.width, r.top + (canvas.height - y) * r.height / canvas.height];
  }
  window.kubrelo = {
    ready: function () { return running && firstFrameAt > 0; },
    firstFrameAt: function () { return firstFrameAt; },
    dump: function () { return reply(_kubrelo_dump()); },
    /// The widget's centre in page coordinates (CSS pixels from the top left), or null.
    widgetCentre: function (name) {
      var w = withName(name, _kubrelo_widget);
      if (!w) return null;
      var c = toClient(w.x + w.width / 2, w.y + w.height / 2);
      return { x: c[0], y: c[1], active: w.active };
    },
    worldToClient: function (x, y) { var at = reply(_kubrelo_world_to_canvas(x, y)); return toClient(at[0], at[1]); },
    frameTimes: function (reset) { return reply(_kubrelo_frame_times(reset ? 1 : 0)); },
    /// The bot plays that many games (true: one game; false or 0: it stops).
    bot: function (games) { _kubrelo_bot(games === true ? 1 : games ? games : 0); },
    persisting: function () { return syncing; },
  };

  return {
    present: present,
    persist: persist,
    started: function () { running = true; },
    failed: function (why) { if (status) status.textContent = "The game cannot start: " + why; },
  };
})();
