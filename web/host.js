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
  var shown = false;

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
  var ev_key = 1, ev_motion = 2, ev_button = 3, ev_let_go = 4, ev_damage = 5;

  // Wakes a sleeping game from a fresh task, after the handler that queued the event has finished.
  function push(e) {
    queue.push(e);
    if (wake) {
      clearTimeout(wake_timer);
      wake_timer = setTimeout(wake_up, 0);
    }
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
  // game's Ctrl+K, and F5, F11 (full screen) and F12.
  function browsers(e) {
    if (e.ctrlKey && !e.altKey && !e.shiftKey && !e.metaKey && e.code === 'KeyK') return false;
    return e.ctrlKey || e.metaKey || e.code === 'F5' || e.code === 'F11' || e.code === 'F12';
  }

  var esc_at = -1e9; // when Esc last reached the game
  var esc_same = 300; // ms within which a lost lock and an Esc key are one press

  // Every key moves port 60h and the shift flags; the browser's own give the game no keystroke.
  function on_key(e, down) {
    if (!shown) return;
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

  function press_esc() {
    esc_at = performance.now();
    push([ev_key, 0x01, 1, 27, 0x01]);
    push([ev_key, 0x01, 0, -1, 0]);
  }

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
    e.preventDefault();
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
    e.preventDefault();
    for (var i = 0; i < e.changedTouches.length; i++) {
      if (!touch || e.changedTouches[i].identifier !== touch.id) continue;
      if (touch.moved < 10 && performance.now() - touch.at < 400) {
        button(0, true);
        button(0, false);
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
    }
  });

  // ---- Display -----------------------------------------------------------------------------------

  // The picture fills the window at 4:3, black around it, in the window's `sharp` look, which the
  // program draws at the canvas's size in device pixels (ev_damage tells it the size).
  function fit() {
    var dpr = window.devicePixelRatio || 1;
    var w = Math.min(window.innerWidth, window.innerHeight * 4 / 3);
    var h = w * 3 / 4;
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    var pw = Math.max(1, Math.round(w * dpr)), ph = Math.max(1, Math.round(h * dpr));
    if (canvas.width !== pw || canvas.height !== ph) {
      canvas.width = pw;
      canvas.height = ph;
    }
    push([ev_damage, pw, ph]);
  }
  window.addEventListener('resize', fit);

  function present(image, x, y, w, h) {
    canvas.getContext('2d').putImageData(image, 0, 0, x, y, w, h);
    if (tiptoo.first_frame_ms < 0) tiptoo.first_frame_ms = performance.now();
  }

  function show(on) {
    shown = !!on;
    canvas.style.visibility = shown ? 'visible' : 'hidden';
    if (!shown && document.pointerLockElement) document.exitPointerLock();
  }

  var told = 0; // the timer that takes a passing word away again
  function message(text) {
    clearTimeout(told);
    note.textContent = text;
    note.hidden = false;
  }

  // A passing word, as a failed save: shown over the game for a few seconds.
  function tell(text) {
    message('Tiptoo!: ' + text);
    told = setTimeout(function () { note.hidden = true; }, 6000);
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
  window.Module = {
    arguments: script ? ['--script', '/run/script.txt'] : [],
    print: function (text) { console.log(text); },
    printErr: function (text) { errors.push(text); console.warn(text); },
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
        return;
      }
      var hscr = stored('hscr.dat');
      if (hscr) FS.writeFile('/tiptoo/hscr.dat', hscr);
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
      message(status === 0 ? 'Tiptoo! has ended. Reload the page to play again.'
                           : errors.join('\n') + '\n\nReload the page to try again.');
    }
  };

  fit();
  return {
    now: now, hidden: function () { return hidden_since >= 0; }, sleep: sleep, next_event: next_event,
    present: present, show: show, message: message, tell: tell, keep: keep, result: null, first_frame_ms: -1
  };
})();
