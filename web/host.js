// The page's host for the game (web/host.cpp reads it through `tiptoo`): the canvas, the
// browser's keys, mouse and touch as the PC's, the clock that stops while the tab is hidden, and
// hscr.dat in the browser's storage. Loaded before tiptoo.js, which it sets up through `Module`.
//
// Esc and the mouse: a click on the picture gives the mouse to the game (Pointer Lock), and the
// browser takes it back on Esc. Depending on the browser the Esc key then reaches the page as well,
// or not at all. So the loss of the lock counts as an Esc press of the game's, unless an Esc key
// went down just before; and an Esc key that comes just after a lost lock is that same press. Either
// way the game sees Esc exactly once. A lock lost because the player went elsewhere (another window
// or tab) is no Esc.
'use strict';

var tiptoo = (function () {
  var params = new URLSearchParams(location.search);
  var script = params.get('script'); // the test mode: a headless runner's script on virtual time
  var canvas = document.getElementById('screen');
  var note = document.getElementById('note');
  var bar = document.getElementById('bar');
  var keys = document.getElementById('keys'); // the phone's own keyboard, for names
  var shown = false;
  // A touch device gets the bar of what a finger lacks: Esc, pause, Y and N, Enter, typing.
  var touch_device = navigator.maxTouchPoints > 0 || 'ontouchstart' in window;

  // ---- Clock and sleep ---------------------------------------------------------------------------

  var hidden_since = document.hidden ? performance.now() : -1, hidden_total = 0;
  var wake = null, wake_timer = 0;

  function now() {
    return (hidden_since >= 0 ? hidden_since : performance.now()) - hidden_total;
  }

  function wake_up() {
    clearTimeout(wake_timer);
    var w = wake;
    wake = null;
    if (w) w();
  }

  // A hidden tab sleeps until it shows again: the game's clock stands still meanwhile.
  function sleep(ms, w) {
    wake = w;
    if (hidden_since < 0) wake_timer = setTimeout(wake_up, ms);
  }

  // ---- Input -------------------------------------------------------------------------------------

  var queue = [];
  var ev_key = 1, ev_motion = 2, ev_button = 3, ev_let_go = 4, ev_point = 5;

  // Wakes a sleeping game from a fresh task, after the handler that queued the event has finished.
  function wake_soon() {
    if (!wake) return;
    clearTimeout(wake_timer);
    wake_timer = setTimeout(wake_up, 0);
  }

  function push(e) {
    queue.push(e);
    wake_soon();
  }

  function next_event() {
    return queue.shift();
  }

  // PC scan codes (set 1) by KeyboardEvent.code.
  var scans = {
    Escape: 0x01, Minus: 0x0c, Equal: 0x0d, Backspace: 0x0e, Tab: 0x0f, BracketLeft: 0x1a,
    BracketRight: 0x1b, Enter: 0x1c, ControlLeft: 0x1d, Semicolon: 0x27, Quote: 0x28, Backquote: 0x29,
    ShiftLeft: 0x2a, Backslash: 0x2b, Comma: 0x33, Period: 0x34, Slash: 0x35, ShiftRight: 0x36,
    NumpadMultiply: 0x37, AltLeft: 0x38, Space: 0x39, CapsLock: 0x3a, NumLock: 0x45, ScrollLock: 0x46,
    Numpad7: 0x47, Numpad8: 0x48, Numpad9: 0x49, NumpadSubtract: 0x4a, Numpad4: 0x4b, Numpad5: 0x4c,
    Numpad6: 0x4d, NumpadAdd: 0x4e, Numpad1: 0x4f, Numpad2: 0x50, Numpad3: 0x51, Numpad0: 0x52,
    NumpadDecimal: 0x53, IntlBackslash: 0x56, F11: 0x57, F12: 0x58, NumpadEnter: 0x1c,
    ControlRight: 0x1d, NumpadDivide: 0x35, AltRight: 0x38, Home: 0x47, ArrowUp: 0x48, PageUp: 0x49,
    ArrowLeft: 0x4b, ArrowRight: 0x4d, End: 0x4f, ArrowDown: 0x50, PageDown: 0x51, Insert: 0x52,
    Delete: 0x53
  };
  'qwertyuiop'.split('').forEach(function (c, i) { scans['Key' + c.toUpperCase()] = 0x10 + i; });
  'asdfghjkl'.split('').forEach(function (c, i) { scans['Key' + c.toUpperCase()] = 0x1e + i; });
  'zxcvbnm'.split('').forEach(function (c, i) { scans['Key' + c.toUpperCase()] = 0x2c + i; });
  for (var d = 1; d <= 10; d++) {
    scans['Digit' + (d % 10)] = 0x01 + d;
    scans['F' + d] = 0x3a + d;
  }
  // The scan code of the key that types a character on a US keyboard, for typed characters.
  var us = ['1234567890-=', 'qwertyuiop[]', 'asdfghjkl;\'`', '\\zxcvbnm,./'];
  var us_shifted = ['!@#$%^&*()_+', 'QWERTYUIOP{}', 'ASDFGHJKL:"~', '|ZXCVBNM<>?'];
  var row_start = [0x02, 0x10, 0x1e, 0x2b];
  function scan_of_char(c) {
    if (c === ' ') return 0x39;
    for (var r = 0; r < 4; r++) {
      var i = us[r].indexOf(c);
      if (i < 0) i = us_shifted[r].indexOf(c);
      if (i >= 0) return row_start[r] + i;
    }
    return 0;
  }

  // The keystroke a key gives, [code, scan], or null for none; as the BIOS gives them.
  function keystroke(e, scan) {
    var ctrl = e.ctrlKey, alt = e.altKey, shift = e.shiftKey, k = e.key;
    switch (e.code) {
      case 'Enter': case 'NumpadEnter': return alt ? null : [ctrl ? 10 : 13, scan];
      case 'Escape': return [27, scan];
      case 'Backspace': return [ctrl ? 127 : 8, scan];
      case 'Tab': return [shift ? 0 : 9, scan];
    }
    var f = /^F([1-9]|10)$/.exec(e.code);
    if (f) {
      var n = f[1] - 1;
      return [0, alt ? 104 + n : ctrl ? 94 + n : shift ? 84 + n : 59 + n];
    }
    // cursor keys, and the keypad as cursor keys when Num Lock is off
    if (scan >= 0x47 && scan <= 0x53 && scan !== 0x4a && scan !== 0x4e && k.length !== 1) return [0, scan];
    var letter = /^Key([A-Z])$/.exec(e.code);
    if (alt && !ctrl && letter) {
      var l = k.length === 1 && /[a-z]/i.test(k) ? k.toLowerCase() : letter[1].toLowerCase();
      return [0, scan_of_char(l)];
    }
    if (ctrl && !alt && letter) return [letter[1].charCodeAt(0) - 64, scan];
    var digit = /^Digit([0-9])$/.exec(e.code);
    if (alt && !ctrl && digit) return [0, digit[1] === '0' ? 129 : 119 + (+digit[1])];
    if (k.length === 1 && !alt && !ctrl) {
      var c = k.charCodeAt(0);
      if (c >= 32 && c < 127) return [c, scan || scan_of_char(k)];
    }
    return null;
  }

  // Keys left to the browser: its own combinations (reload, close, zoom, developer tools) but the
  // game's Ctrl+K and the editor's Ctrl+S, Z, Y and X (web/edit.js), and F5, F11 (full screen) and F12.
  var ctrl_keys = tiptoo_edit.file ? /^Key[SZYX]$/ : /^KeyK$/;
  function browsers(e) {
    if (e.ctrlKey && !e.altKey && !e.shiftKey && !e.metaKey && ctrl_keys.test(e.code)) return false;
    return e.ctrlKey || e.metaKey || e.code === 'F5' || e.code === 'F11' || e.code === 'F12';
  }

  var esc_at = -1e9; // when Esc last reached the game
  var esc_same = 300; // ms within which a lost lock and an Esc key are one press

  // Every key moves port 60h and the shift flags; the browser's own give the game no keystroke.
  // A phone's keyboard sends no code for Enter, Backspace and Esc; its characters come as input to
  // the name field (below), not as keys.
  var named = { Enter: 'Enter', Backspace: 'Backspace', Escape: 'Escape' };
  function on_key(e, down) {
    if (!shown) return;
    if (!e.code && named[e.key]) e = { code: named[e.key], key: e.key, ctrlKey: e.ctrlKey, altKey: e.altKey,
                                       shiftKey: e.shiftKey, metaKey: e.metaKey, repeat: e.repeat,
                                       preventDefault: e.preventDefault.bind(e) };
    if (e.target === keys && (e.key.length === 1 || e.code === 'Backspace' || !e.code)) return;
    var scan = scans[e.code] || 0, theirs = browsers(e);
    if (!theirs) e.preventDefault();
    if (e.repeat) return; // the game's own typematic repeats held keys
    if (e.code === 'Escape' && down) {
      if (performance.now() - esc_at < esc_same) return;
      esc_at = performance.now();
    }
    var stroke = down && !theirs ? keystroke(e, scan) : null;
    push([ev_key, scan, down ? 1 : 0, stroke ? stroke[0] : -1, stroke ? stroke[1] : 0]);
  }
  window.addEventListener('keydown', function (e) { on_key(e, true); });
  window.addEventListener('keyup', function (e) { on_key(e, false); });

  // One keystroke, pressed and let go: from the bar and the name field.
  function press(scan, code) {
    push([ev_key, scan, 1, code, scan]);
    push([ev_key, scan, 0, -1, 0]);
  }

  function press_esc() {
    esc_at = performance.now();
    press(0x01, 27);
  }

  // The name field: whatever the phone's keyboard types goes to the game as keystrokes, and the field
  // stays at its two spaces, so that Backspace always has something to take away.
  var resting = '  ';
  keys.value = resting;
  keys.addEventListener('input', function () {
    var v = keys.value;
    if (v.length < resting.length) {
      for (var i = v.length; i < resting.length; i++) press(0x0e, 8);
    } else {
      var typed = v.slice(resting.length);
      for (var j = 0; j < typed.length; j++) {
        var c = typed.charCodeAt(j);
        if (typed[j] === '\n') press(0x1c, 13);
        else if (c >= 32 && c < 127) press(scan_of_char(typed[j]), c);
      }
    }
    keys.value = resting;
    keys.setSelectionRange(resting.length, resting.length);
  });

  // The bar's buttons, each a keystroke (or the keyboard); a finger on them is no tap on the game.
  var bar_keys = { esc: [0x01, 27], p: [0x19, 112], y: [0x15, 121], n: [0x31, 110], enter: [0x1c, 13] };
  function on_bar(button) {
    var k = button.dataset.key;
    if (!shown) return;
    if (k === 'type') {
      keys.focus();
      keys.setSelectionRange(resting.length, resting.length);
    } else if (k === 'esc') {
      press_esc();
    } else {
      press(bar_keys[k][0], bar_keys[k][1]);
    }
  }
  Array.prototype.forEach.call(bar.querySelectorAll('button'), function (b) {
    // the keyboard stays up while the name is typed: the button takes no focus from the field
    b.addEventListener('mousedown', function (e) { e.preventDefault(); });
    b.addEventListener('touchstart', function (e) { e.stopPropagation(); }, { passive: true });
    b.addEventListener('touchend', function (e) {
      e.stopPropagation();
      e.preventDefault();
      on_bar(b);
    });
    b.addEventListener('click', function () { on_bar(b); });
  });

  var locked = false, lock_failed = false;
  var swallowed = 0; // buttons whose release belongs to the click that took the mouse
  function captured() { return locked || lock_failed; }
  function button_of(e) { return e.button === 0 ? 0 : e.button === 2 ? 1 : e.button === 1 ? 2 : -1; }

  // A button is held at least a tick and a half, so that a quick click or a tap is never missed by
  // a game that looks at the buttons once a tick.
  var pressed_at = [0, 0, 0], hold_ms = 80;
  function button(b, down) {
    if (down) {
      pressed_at[b] = performance.now();
      push([ev_button, b, 1]);
      return;
    }
    var left = pressed_at[b] + hold_ms - performance.now();
    if (left <= 0) push([ev_button, b, 0]);
    else setTimeout(function () { push([ev_button, b, 0]); }, left);
  }

  canvas.addEventListener('mousedown', function (e) {
    e.preventDefault();
    // In another site's page the keyboard goes where the focus is: a click on the picture takes it.
    window.focus();
    canvas.focus({ preventScroll: true });
    var b = button_of(e);
    if (b < 0 || !shown) return;
    if (!captured()) {
      swallowed |= 1 << b;
      if (canvas.requestPointerLock) canvas.requestPointerLock();
      else lock_failed = true;
      return;
    }
    button(b, true);
  });
  window.addEventListener('mouseup', function (e) {
    var b = button_of(e);
    if (b < 0) return;
    if (swallowed & (1 << b)) swallowed &= ~(1 << b);
    else if (captured()) button(b, false);
  });
  window.addEventListener('mousemove', function (e) {
    if (!captured() || !shown) return;
    var r = canvas.getBoundingClientRect();
    push([ev_motion, Math.round(e.movementX), Math.round(e.movementY), Math.round(r.width),
          Math.round(r.height)]);
  });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('pointerlockchange', function () {
    var now_locked = document.pointerLockElement === canvas;
    if (now_locked === locked) return;
    locked = now_locked;
    if (locked) return;
    push([ev_let_go]);
    var elsewhere = document.hidden || !document.hasFocus();
    if (!elsewhere && shown && performance.now() - esc_at >= esc_same) press_esc();
  });
  // Without Pointer Lock the mouse still moves the pad while it is over the page.
  document.addEventListener('pointerlockerror', function () { lock_failed = true; });
  window.addEventListener('blur', function () { push([ev_let_go]); });

  // Touch, anywhere on the page (a phone upright shows black above and below the picture): a finger
  // dragged steers, a tap is the left button.
  var touch = null;
  document.addEventListener('touchstart', function (e) {
    if (e.target.closest && e.target.closest('#note, #sets')) return; // their buttons
    e.preventDefault();
    if (document.activeElement === keys) keys.blur();
    var t = e.changedTouches[0];
    if (!touch && shown)
      touch = { id: t.identifier, x: t.clientX, y: t.clientY, at: performance.now(), moved: 0 };
  }, { passive: false });
  document.addEventListener('touchmove', function (e) {
    e.preventDefault();
    for (var i = 0; i < e.changedTouches.length; i++) {
      var t = e.changedTouches[i];
      if (!touch || t.identifier !== touch.id) continue;
      var dx = t.clientX - touch.x, dy = t.clientY - touch.y;
      var r = canvas.getBoundingClientRect();
      push([ev_motion, Math.round(dx), Math.round(dy), Math.round(r.width), Math.round(r.height)]);
      touch.x += Math.round(dx);
      touch.y += Math.round(dy);
      touch.moved += Math.abs(dx) + Math.abs(dy);
    }
  }, { passive: false });
  document.addEventListener('touchend', function (e) {
    if (e.target.closest && e.target.closest('#note, #sets')) return;
    e.preventDefault();
    for (var i = 0; i < e.changedTouches.length; i++) {
      if (!touch || e.changedTouches[i].identifier !== touch.id) continue;
      // a tap on the picture goes where the finger is (the menu, the help pages), one beside it is
      // the button alone
      if (touch.moved < 10 && performance.now() - touch.at < 400) {
        var r = canvas.getBoundingClientRect(), t = e.changedTouches[i];
        var x = Math.floor((t.clientX - r.left) * 320 / r.width);
        var y = Math.floor((t.clientY - r.top) * 200 / r.height);
        var inside = x >= 0 && x < 320 && y >= 0 && y < 200;
        push([ev_point, inside ? x : -1, inside ? y : -1]);
      }
      touch = null;
    }
  }, { passive: false });
  document.addEventListener('touchcancel', function () { touch = null; });

  document.addEventListener('visibilitychange', function () {
    if (document.hidden && hidden_since < 0) {
      hidden_since = performance.now();
      push([ev_let_go]);
    } else if (!document.hidden && hidden_since >= 0) {
      hidden_total += performance.now() - hidden_since;
      hidden_since = -1;
      fit();
      wake_soon();
    }
  });

  // ---- Display -----------------------------------------------------------------------------------

  // The canvas holds the game's 320 x 200 pixels and the browser's compositor enlarges it, pixel for
  // pixel (index.html: image-rendering), to fill the window at 4:3 with black around it. Its size and
  // place are whole device pixels, so that the enlarged pixels are as even as that size allows. A
  // touch device keeps room for the bar: below the picture when upright, beside it when held sideways.
  var bar_room = 64; // CSS pixels
  function fit() {
    var dpr = window.devicePixelRatio || 1;
    var vw = Math.floor(window.innerWidth * dpr), vh = Math.floor(window.innerHeight * dpr);
    var room = touch_device ? Math.round(bar_room * dpr) : 0;
    var line = Math.round(tiptoo_sets.room * dpr); // the line under the picture (web/sets.js)
    vh -= line;
    var column = touch_device && vw * 3 > vh * 4; // wider than 4:3: the bar beside
    var aw = vw - (column ? room : 0), ah = vh - (column ? 0 : room);
    // Whole device pixels, in steps that are whole 64ths of a CSS pixel (the browser's own unit of
    // layout), so that nothing is rounded on the way; the height the nearest step to 4:3.
    var step = 1;
    while (step < 64 && Math.abs(step * 64 / dpr - Math.round(step * 64 / dpr)) > 1e-6) step++;
    var down = function (v) { return Math.floor(v / step) * step; };
    var pw = Math.max(step, down(Math.min(aw, ah * 4 / 3))), ph = Math.max(step, down(pw * 3 / 4));
    var left = down((vw - pw - (column ? room : 0)) / 2);
    var top = down((vh - ph - (column ? 0 : room)) / 2);
    canvas.style.left = left / dpr + 'px';
    canvas.style.top = top / dpr + 'px';
    canvas.style.width = pw / dpr + 'px';
    canvas.style.height = ph / dpr + 'px';
    bar.hidden = !touch_device || !shown; // with the game, not over the loading or the end
    bar.dataset.way = column ? 'column' : 'row';
    // the bar centred along the picture's side
    bar.style.left = (column ? (left + pw) / dpr + 10 : left / dpr) + 'px';
    bar.style.top = (column ? top / dpr : (top + ph + line) / dpr + 10) + 'px';
    bar.style.width = column ? '' : pw / dpr + 'px';
    bar.style.height = column ? ph / dpr + 'px' : '';
    tiptoo_sets.place(left / dpr, (top + ph) / dpr, pw / dpr);
  }
  window.addEventListener('resize', fit);

  // The display's refresh, timed over a few frames while the game loads: web/present.cpp puts at
  // most one frame on the canvas in each, as the window does. Asking the browser at every frame
  // would cost the page a frame of its own each time.
  var refresh_ms = 1000 / 60;
  (function time_refresh() {
    var times = [];
    function frame(t) {
      times.push(t);
      if (times.length < 12) return requestAnimationFrame(frame);
      var gaps = times.slice(1).map(function (v, i) { return v - times[i]; }).sort(function (a, b) { return a - b; });
      refresh_ms = Math.min(50, Math.max(4, gaps[gaps.length >> 1]));
    }
    requestAnimationFrame(frame);
  })();

  // The canvas draws apart from the page's own frames (desynchronized): a frame of the game costs
  // the page nothing else.
  var screen = canvas.getContext('2d', { alpha: false, desynchronized: true });
  var image = null; // the program's 320 x 200 RGBA pixels, in its memory
  function present(memory, at, x, y, w, h) {
    if (!image || image.data.buffer !== memory || image.data.byteOffset !== at)
      image = new ImageData(new Uint8ClampedArray(memory, at, 320 * 200 * 4), 320, 200);
    screen.putImageData(image, 0, 0, x, y, w, h);
  }

  // The first frame with a pixel that is not black has gone on the canvas.
  function first_light() {
    tiptoo.first_frame_ms = performance.now();
    requestAnimationFrame(function () { setTimeout(after_first_frame, 0); });
  }

  // What waits until the first picture has shown: the stored scores (read by nothing before the
  // menu, long after the opening) and the offline copy.
  function after_first_frame() {
    if (script || stopped) return;
    kept_files().forEach(function (name) {
      var bytes = stored(name);
      try {
        if (bytes) FS.writeFile('/tiptoo/' + name, bytes);
      } catch (e) {
        console.warn('tiptoo: the stored ' + name + ' cannot be given to the game: ' + e);
      }
    });
    keep_offline();
  }

  function show(on) {
    shown = !!on;
    if (shown) {
      tiptoo.started = true;
      clearTimeout(loading_timer);
      // black until the program's first lit frame (a new start may find the last one's picture)
      screen.fillStyle = '#000';
      screen.fillRect(0, 0, 320, 200);
      document.getElementById('loading').hidden = true;
      note.hidden = true;
    }
    canvas.style.visibility = shown ? 'visible' : 'hidden';
    bar.hidden = !touch_device || !shown;
    if (!shown && document.pointerLockElement) document.exitPointerLock();
  }

  var told = 0; // the timer that takes a passing word away again
  function message(text) {
    clearTimeout(told);
    note.textContent = text;
    note.hidden = false;
  }

  // A passing word, as a failed save: shown over the game for a few seconds, once (a second save
  // refused for the same reason is no news).
  var said = {};
  function tell(text) {
    if (said[text]) return;
    said[text] = true;
    message('Tiptoo!: ' + text);
    told = setTimeout(function () { note.hidden = true; }, 6000);
  }

  // The program's name for what it shows, as the page's title.
  function title(text) {
    document.title = text;
  }

  // ---- Storage -----------------------------------------------------------------------------------

  // Each file is one item of localStorage, written in one step: whole or not at all.
  var prefix = 'tiptoo/';
  function base64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 8192)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return btoa(text);
  }
  function keep(name, bytes) {
    try {
      localStorage.setItem(prefix + name, base64(bytes));
      return '';
    } catch (e) {
      return String((e && e.message) || e);
    }
  }

  // The files kept that the program reads: hscr.dat and the level sets' own tables.
  function kept_files() {
    try {
      return Object.keys(localStorage).map(function (k) { return k.slice(prefix.length); }).filter(function (n) {
        return /^(hscr\.dat|[A-Za-z0-9_-]+-[0-9a-f]{8}\.hscr)$/.test(n);
      });
    } catch (e) {
      return [];
    }
  }
  function stored(name) {
    try {
      var text = localStorage.getItem(prefix + name);
      if (text === null) return null;
      var raw = atob(text), bytes = new Uint8Array(raw.length);
      for (var i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
      return bytes;
    } catch (e) {
      console.warn('tiptoo: the stored ' + name + ' cannot be read: ' + e);
      return null;
    }
  }

  // ---- The program -------------------------------------------------------------------------------

  var errors = [];
  var status_line = document.getElementById('status');
  var bar_done = document.querySelector('#progress div');

  // A stop the player can do nothing about is said in words on the page, with the program's own.
  var stopped = false; // the first word of a stop is the one said: what follows comes of it
  function failed(text) {
    if (stopped) return;
    stopped = true;
    clearTimeout(loading_timer);
    show(false);
    document.getElementById('loading').hidden = true;
    clearTimeout(told);
    note.textContent = 'Tiptoo! stopped: ' + text + '\n\nReload the page to try again.';
    note.hidden = false;
  }

  // Exit in the menu: the end, and a way to play again without reloading.
  function ended() {
    clearTimeout(told);
    note.textContent = 'Tiptoo! has ended.';
    var again = document.createElement('button');
    again.textContent = 'Play again';
    again.id = 'again';
    again.addEventListener('click', function () {
      note.hidden = true;
      start();
    });
    note.appendChild(again);
    note.hidden = false;
    again.focus();
  }

  function module_settings() {
    errors = [];
    return {
      arguments: script ? ['--script', '/run/script.txt'] : tiptoo_sets.arguments(set),
      print: function (text) { console.log(text); },
      printErr: function (text) { errors.push(text); console.warn(text); },
      // the data, fetched before tiptoo.js runs, and the program, compiled meanwhile (start())
      getPreloadedPackage: function () { return loaded.data; },
      instantiateWasm: function (imports, receive) {
        loaded.wasm.then(function (module) {
          return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); },
                                                               function (e) { failed('tiptoo.wasm cannot run (' + e.message + ')'); });
        }).catch(function () {}); // (a program that could not be compiled is said in start())
        return {};
      },
      onAbort: function (what) {
        var text = String(what || '');
        if (/wasm|WebAssembly|magic|compile|instantiate/i.test(text))
          text = 'tiptoo.wasm is missing or damaged on the server (' + text + ')';
        else if (errors.length)
          text = errors.join('\n');
        if (script) tiptoo.result = { status: -1, err: text, files: {} };
        failed(text);
      },
      preRun: [function () {
        FS.mkdirTree('/tiptoo');
        if (script) {
          // the script and its shots live in /run; the scores start empty, as in a fresh folder
          FS.mkdirTree('/run');
          addRunDependency('script');
          fetch(script).then(function (r) {
            if (!r.ok) throw new Error(script + ': ' + r.status);
            return r.text();
          }).then(function (text) {
            FS.writeFile('/run/script.txt', text);
            removeRunDependency('script');
          }).catch(function (e) { tiptoo.result = { status: -1, err: String(e), files: {} }; });
        }
        // (a player's stored scores come once the first picture shows: after_first_frame)
        tiptoo_sets.put(FS, set);
      }],
      onExit: function (status) {
        show(false);
        if (script) {
          var files = {};
          FS.readdir('/run').forEach(function (name) {
            if (name === '.' || name === '..' || name === 'script.txt') return;
            files[name] = base64(FS.readFile('/run/' + name));
          });
          tiptoo.result = { status: status, err: errors.join('\n'), files: files };
          return;
        }
        if (status === 0) ended();
        else if (status === 2 && (set || tiptoo_edit.file)) {
          stopped = true; // and the loading screen stays away
          clearTimeout(loading_timer);
          tiptoo_sets.refused(set, errors);
        }
        else failed(errors.join('\n') || 'the program ended with status ' + status);
      }
    };
  }

  // The loading screen's bar: the data and the program together.
  // A file of a length not yet known (total 0) holds the bar at half.
  var loads = {};
  function progress(what, loaded, total) {
    loads[what] = [loaded, total && Math.max(loaded, total)];
    var got = 0, all = 0, known = true;
    for (var k in loads) got += loads[k][0], all += loads[k][1], known = known && loads[k][1] > 0;
    var share = all ? Math.min(100, 100 * got / all) : 0;
    bar_done.style.width = (known ? share : Math.min(50, share)) + '%';
    status_line.textContent = 'Loading the game…';
  }

  // A file fetched with its progress told as it comes: its bytes, or (`streamed`) the response while
  // a copy of it is counted.
  function fetch_counted(name, streamed) {
    return fetch(name).then(function (r) {
      if (!r.ok) throw new Error(name + ' is missing on the server (' + r.status + ' ' + r.statusText + ')');
      // a compressed answer gives its compressed length: the bar then fills a little early
      var total = +r.headers.get('Content-Length') || 0;
      var counted = streamed ? r.clone() : r;
      if (!counted.body || !counted.body.getReader) return streamed ? r : r.arrayBuffer();
      var reader = counted.body.getReader(), parts = [], got = 0;
      progress(name, 0, total);
      function more() {
        return reader.read().then(function (x) {
          if (x.done) {
            progress(name, got, got);
            if (streamed) return null;
            var bytes = new Uint8Array(got), at = 0;
            parts.forEach(function (p) { bytes.set(p, at); at += p.length; });
            return bytes.buffer;
          }
          if (!streamed) parts.push(x.value);
          got += x.value.length;
          progress(name, got, total);
          return more();
        });
      }
      if (!streamed) return more();
      more().catch(function () {}); // (a broken download fails the compiling too)
      return r;
    });
  }

  // The program compiled while it streams in, where the server names it as WebAssembly; from its
  // bytes where it does not.
  function compile(response) {
    var damaged = function (e) { throw new Error('tiptoo.wasm is damaged on the server (' + e.message + ')'); };
    if (WebAssembly.compileStreaming && /^application\/wasm\b/.test(response.headers.get('Content-Type') || ''))
      return WebAssembly.compileStreaming(response).catch(damaged);
    return response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); }).catch(damaged);
  }

  // The program, loaded afresh each time (a new start is a new program, as on the PC): compiled as
  // it comes while the data comes too (index.html has the browser fetch both, and tiptoo.js, while
  // it reads the page); tiptoo.js runs once the data is there, while the program still compiles.
  // The loading screen, for a start that takes longer than a blink: one that does not never sets
  // its words (whose font would cost the first picture time of its own).
  var loaded = {}, loading_timer = 0, loading_after_ms = 250;
  function start() {
    tiptoo.started = false;
    stopped = false;
    queue.length = 0;
    loading_timer = setTimeout(function () {
      if (!stopped) document.getElementById('loading').hidden = false;
    }, loading_after_ms);
    fit();
    if (typeof WebAssembly !== 'object') {
      failed('this browser cannot run WebAssembly, which the game needs (a current Firefox, Chrome, ' +
             'Edge or Safari can)');
      return;
    }
    loads = { 'tiptoo.wasm': [0, 0], 'tiptoo.data': [0, 0] };
    var wasm = fetch_counted('tiptoo.wasm', true).then(compile);
    wasm.catch(function (e) { failed(e.message); });
    fetch_counted('tiptoo.data', false).then(function (data) {
      if (stopped) return;
      loaded = { wasm: wasm, data: data };
      window.Module = module_settings();
      // tiptoo.js declares `var calledRun;` without a value, which a second run of the script leaves
      // as the first program set it: the new program would never start
      window.calledRun = undefined;
      var program = document.createElement('script');
      program.src = 'tiptoo.js';
      program.onerror = function () { failed('tiptoo.js is missing on the server'); };
      document.body.appendChild(program);
    }).catch(function (e) { failed(e.message); });
  }

  // A file the program loads that is missing or damaged throws in emscripten's loader, before the
  // program runs: that is said on the page too.
  window.tiptoo_errors = function (e) {
    var text = String((e && e.message) || e);
    if (/tiptoo\.data/.test(text)) text = 'tiptoo.data is missing or damaged on the server (' + text + ')';
    if (/tiptoo_sets/.test(text)) text = 'sets.js is missing or damaged on the server (' + text + ')';
    failed(text);
  };

  // Offline after the first visit, through the service worker (not in the test mode, whose runs
  // must each fetch what the server has). It starts once the first picture has shown, so that neither
  // it nor its copies of the files slow the start.
  var kept = false;
  function keep_offline() {
    if (kept || script || !('serviceWorker' in navigator) || location.protocol === 'file:') return;
    kept = true;
    navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('tiptoo: no offline copy: ' + e); });
  }

  // The levels are known before the program starts: the shipped ones, or a player's set (web/sets.js).
  var set = null;
  fit();
  // (once `tiptoo` below is set, before any other task when no set has to be unpacked)
  tiptoo_sets.chosen.then(function (s) {
    set = script ? null : s;
    start();
  });
  return {
    now: now, hidden: function () { return hidden_since >= 0; }, sleep: sleep, next_event: next_event,
    present: present, first_light: first_light, refresh_ms: function () { return refresh_ms; }, show: show,
    message: message, tell: tell, title: title, keep: keep, result: null,
    first_frame_ms: -1, started: false
  };
})();
