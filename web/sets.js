// The levels the page plays: the shipped ones, a player's level set that the page's address carries
// (a link someone made), or one opened from the player's disk. The line under the picture says
// which, opens level sources and gives a set's link (of the source being edited too, web/edit.js).
// Loaded before host.js, which starts the program once `tiptoo_sets.chosen` is known and hands it the
// set as "--levels NAME FILE...", or the source to edit.
//
// A link is the page's address with "#set=" and, in base64url without padding, one version byte (1)
// and then the set compressed by the browser ("deflate-raw"): the JSON {"name": "castle", "files":
// [["castle.txt", "level ...\n"], ...]}, its sources in the order they are played. The part after
// "#" never leaves the browser, so no server sees a set. A set opened from the disk whose link would
// be too long is kept with the tab's history entry instead ("#opened"), so a reload still plays it.
'use strict';

var tiptoo_sets = (function () {
  var version = 1;
  // The longest link a set gets, in characters after "#set=": browsers keep far longer addresses,
  // but mail and chat programs cut or refuse ones much past this.
  var link_limit = 32 * 1024;
  // The largest set unpacked: the program reads no larger level source.
  var largest = 4 << 20;

  var line = document.getElementById('sets');
  var what = document.getElementById('set-name');
  var copy = document.getElementById('copy-link');
  var open = document.getElementById('open-levels');
  var own = document.getElementById('own-levels');
  var picker = document.getElementById('level-files');
  var note = document.getElementById('note');

  // ---- The link's form ---------------------------------------------------------------------------

  function to_base64url(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 8192)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function from_base64url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1)
      throw new Error('it is not base64url (letters, digits, "-" and "_"): part of it may be missing');
    var raw = atob(text.replace(/-/g, '+').replace(/_/g, '/') + '=='.slice(0, (4 - text.length % 4) % 4));
    var bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // `bytes` through a compression stream, whole; an error past `limit` bytes out.
  function through(stream, bytes, limit) {
    var writer = stream.writable.getWriter();
    writer.write(bytes).catch(function () {});
    writer.close().catch(function () {});
    var reader = stream.readable.getReader(), parts = [], got = 0;
    function more() {
      return reader.read().then(function (x) {
        if (x.done) {
          var out = new Uint8Array(got), at = 0;
          parts.forEach(function (p) { out.set(p, at); at += p.length; });
          return out;
        }
        got += x.value.length;
        if (got > limit) {
          reader.cancel().catch(function () {});
          throw new Error('it unpacks to more than ' + (limit >> 20) + ' MB, more than any level set');
        }
        parts.push(x.value);
        return more();
      });
    }
    return more();
  }

  function compressing() {
    if (typeof CompressionStream !== 'function' || typeof DecompressionStream !== 'function')
      throw new Error('this browser cannot pack or unpack a level set (it has no CompressionStream); ' +
                      'a current Firefox, Chrome, Edge or Safari can');
  }

  // The set's link text (what follows "#set=").
  function pack(set) {
    compressing();
    var json = new TextEncoder().encode(JSON.stringify({ name: set.name, files: set.files }));
    return through(new CompressionStream('deflate-raw'), json, Infinity).then(function (packed) {
      var bytes = new Uint8Array(packed.length + 1);
      bytes[0] = version;
      bytes.set(packed, 1);
      return to_base64url(bytes);
    });
  }

  // The set a link's text holds; an error that says what is wrong with it.
  function unpack(text) {
    return Promise.resolve().then(function () {
      compressing();
      var bytes = from_base64url(text);
      if (bytes.length === 0) throw new Error('it is empty');
      if (bytes[0] !== version)
        throw new Error('it is of version ' + bytes[0] + ', and this page reads links of version ' + version);
      return through(new DecompressionStream('deflate-raw'), bytes.subarray(1), largest).catch(function (e) {
        if (/more than/.test(e.message)) throw e;
        throw new Error('its compressed set is damaged or cut short');
      });
    }).then(function (json) {
      var set;
      try {
        set = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(json));
      } catch (e) {
        throw new Error('it unpacks to no level set');
      }
      return checked(set);
    });
  }

  // A source's name becomes a file of the program's: a plain name, no path, no control characters.
  function plain(file) {
    return typeof file === 'string' && /^[^\/\\\0-\x1f]{1,200}$/.test(file) && file !== '.' && file !== '..';
  }

  function checked(set) {
    var seen = {};
    var good = set && typeof set.name === 'string' && Array.isArray(set.files) && set.files.length > 0 &&
        set.files.every(function (f) {
          var fine = Array.isArray(f) && f.length === 2 && plain(f[0]) && typeof f[1] === 'string' && !seen[f[0]];
          if (fine) seen[f[0]] = true;
          return fine;
        });
    if (!good) throw new Error('it unpacks to no level set');
    return { name: bare(set.name), files: set.files };
  }

  // The set's name as the game keeps it (sets/levelset.cpp): the file's name without ".txt", letters,
  // digits, '-' and '_' only, at most 40.
  function bare(name) {
    name = name.replace(/\.txt$/i, '').replace(/[^A-Za-z0-9_]/g, '-').slice(0, 40);
    return name || 'levels';
  }

  // ---- The set chosen ----------------------------------------------------------------------------

  var here = location.pathname + location.search; // the page without a set

  // The set of the page's address, with the length of its link, or null for the shipped levels; an
  // error that says what is wrong with it.
  var chosen = (function () {
    if (tiptoo_edit.file) return Promise.resolve(null);
    if (location.hash === '#opened') {
      var kept = history.state && history.state.tiptoo_set;
      if (!kept) return Promise.reject(new Error('The level set opened in this tab is no longer kept: open it again.'));
      return Promise.resolve({ set: checked(kept.set), link: kept.link });
    }
    var m = /^#set=(.*)$/.exec(location.hash);
    if (!m) return Promise.resolve(null);
    return unpack(m[1]).then(function (set) { return { set: set, link: m[1].length }; }, function (e) {
      throw new Error('The level set in this link cannot be read: ' + e.message + '.');
    });
  })();

  // The address changed by hand or by Back: the page plays what it names now.
  var leaving = false;
  function follow() {
    if (leaving) return;
    leaving = true;
    location.reload();
  }
  window.addEventListener('hashchange', follow);
  window.addEventListener('popstate', follow);

  // Plays a set at once, in a new program: its link becomes the page's address.
  function play(set) {
    return pack(set).then(function (text) {
      leaving = true;
      if (text.length <= link_limit) history.pushState(null, '', here + '#set=' + text);
      else history.pushState({ tiptoo_set: { set: set, link: text.length } }, '', here + '#opened');
      location.reload();
    });
  }

  // ---- The line under the picture ----------------------------------------------------------------

  function kb(n) {
    return (n / 1024).toFixed(1) + ' KB';
  }

  function describe(chose) {
    copy.hidden = own.hidden = !chose && !tiptoo_edit.file;
    own.href = here;
    if (tiptoo_edit.file) {
      what.textContent = 'Editing ' + tiptoo_edit.file;
      return;
    }
    if (!chose) {
      what.textContent = 'Tiptoo!\'s own levels';
      return;
    }
    document.title = 'Tiptoo! – ' + chose.set.name;
    var fits = chose.link <= link_limit;
    copy.hidden = !fits;
    what.textContent = 'Level set ' + chose.set.name +
      (fits ? '' : ' (too large for a link: it would be ' + kb(chose.link) + ', and a link carries ' +
                   kb(link_limit) + ')');
    what.title = what.textContent;
  }

  // A passing word on the line, in place of the set's name for a while.
  var told = 0, name_text = '';
  function say(text) {
    clearTimeout(told);
    if (!told) name_text = what.textContent;
    what.textContent = text;
    told = setTimeout(function () { what.textContent = name_text; told = 0; }, 4000);
  }

  chosen.then(describe, function () {
    describe(null);
    what.textContent = 'A level set that cannot be played';
    own.hidden = false;
  });

  // The link to the clipboard, through the older way where the browser has no Clipboard API here.
  // The editor's link is of its source as last saved.
  function link_here() {
    if (!tiptoo_edit.file) return Promise.resolve(location.href);
    var set = tiptoo_edit.set();
    return pack({ name: bare(set.name), files: set.files }).then(function (text) {
      if (text.length > link_limit)
        throw new Error('the set is too large for a link: it would be ' + kb(text.length) + ', and a link carries ' +
                        kb(link_limit));
      return location.origin + here + '#set=' + text;
    });
  }

  copy.addEventListener('click', function () {
    var link;
    link_here().then(function (l) {
      link = l;
      return navigator.clipboard && navigator.clipboard.writeText ?
        navigator.clipboard.writeText(link) : Promise.reject(new Error('no clipboard'));
    }).catch(function (e) {
      if (!link) throw e;
      var field = document.createElement('textarea');
      field.value = link;
      document.body.appendChild(field);
      field.select();
      var done = document.execCommand('copy');
      field.remove();
      if (!done) throw new Error('the browser did not let the page copy');
    }).then(function () {
      say(tiptoo_edit.file ? 'The link of ' + tiptoo_edit.file + ' as saved is copied' :
                             'The link is copied: paste it to share the set');
    }, function (e) { say('Not copied: ' + e.message); });
  });

  open.addEventListener('click', function () { picker.click(); });
  picker.addEventListener('change', function () {
    var files = Array.prototype.slice.call(picker.files).sort(function (a, b) {
      return a.name < b.name ? -1 : a.name > b.name ? 1 : 0;
    });
    picker.value = '';
    if (!files.length) return;
    var big = files.filter(function (f) { return f.size > largest; })[0];
    if (big) return say(big.name + ' is larger than ' + (largest >> 20) + ' MB, so no level source');
    Promise.all(files.map(function (f) { return f.text(); })).then(function (texts) {
      // one source or several, played in name order as a folder's; the set is called after the first
      return play({ name: bare(files[0].name), files: files.map(function (f, i) { return [f.name, texts[i]]; }) });
    }).catch(function (e) { say('Not opened: ' + e.message); });
  });

  // The buttons take no focus from the game: Enter and Space stay the game's.
  Array.prototype.forEach.call(line.querySelectorAll('button, a'), function (b) {
    b.addEventListener('mousedown', function (e) { e.preventDefault(); });
  });

  // ---- What the page says ------------------------------------------------------------------------

  // The note over the page, with a way to the shipped levels; `lines`, when given, the program's
  // messages, one a line, to be read (and copied) as they are.
  function stop(text, lines) {
    document.getElementById('loading').hidden = true;
    note.textContent = text;
    if (lines) {
      var list = document.createElement('div');
      list.id = 'set-faults';
      list.textContent = lines.join('\n');
      note.appendChild(list);
    }
    var back = document.createElement('a');
    back.textContent = 'Play Tiptoo!\'s own levels';
    back.href = here;
    back.id = 'play-own';
    note.appendChild(back);
    note.hidden = false;
  }

  return {
    // The set to play, or null for the shipped levels; never, for an address whose set cannot be
    // read (the page says why instead).
    chosen: new Promise(function (resolve) {
      chosen.then(function (c) { resolve(c && c.set); }, function (e) { stop(e.message); });
    }),
    // The room the line takes under the picture, in CSS pixels, and its place there.
    room: 28,
    place: function (left, top, width) {
      line.style.left = left + 'px';
      line.style.top = top + 'px';
      line.style.width = width + 'px';
    },
    say: say,
    // The program's arguments and the files it reads for `set`, or for the source being edited.
    arguments: function (set) {
      if (tiptoo_edit.file) return tiptoo_edit.arguments();
      return set ? ['--levels', set.name].concat(set.files.map(function (f) { return '/set/' + f[0]; })) : [];
    },
    put: function (FS, set) {
      if (tiptoo_edit.file) tiptoo_edit.put(FS);
      if (!set) return;
      FS.mkdirTree('/set');
      set.files.forEach(function (f) { FS.writeFile('/set/' + f[0], f[1]); });
    },
    // The program refused the set, or the source to edit: every fault it named.
    refused: function (set, errors) {
      stop(set ? 'The level set ' + set.name + ' cannot be played:' : tiptoo_edit.file + ' cannot be edited:', errors);
    }
  };
})();
