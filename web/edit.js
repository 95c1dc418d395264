// The level editor in the page (tiptoo --edit, editor/): a level source from the player's disk, edited
// by the program itself, each save put back where the source came from (through the File System
// Access API where the browser has it, as a download otherwise), and the link of the set as saved in
// one click (web/sets.js). Loaded before sets.js and host.js, which run the editor when
// `tiptoo_edit.file` is set.
//
// The source being edited stays with the tab's history entry ("#edit": its name, its text as last
// saved and the file's handle), so a reload goes on editing it.
'use strict';

var tiptoo_edit = (function () {
  var button = document.getElementById('edit-levels');
  var picker = document.getElementById('edit-file');
  var here = location.pathname + location.search;
  var kept = location.hash === '#edit' && history.state && history.state.tiptoo_edit || null;
  var folder = '/edit/'; // where the program reads the source and saves it
  var fs = null; // the program's files, once it runs

  // Starts the editor on a source, in a new program.
  function begin(file, text, handle) {
    history.pushState({ tiptoo_edit: { file: file, text: text, handle: handle } }, '', here + '#edit');
    location.reload();
  }

  button.addEventListener('mousedown', function (e) { e.preventDefault(); });
  button.addEventListener('click', function () {
    if (!window.showOpenFilePicker) return picker.click();
    showOpenFilePicker({ types: [{ description: 'Level sources', accept: { 'text/plain': ['.txt'] } }] })
      .then(function (handles) {
        return handles[0].getFile().then(function (f) {
          return f.text().then(function (text) { begin(f.name, text, handles[0]); });
        });
      }).catch(function (e) {
        if (e.name !== 'AbortError') tiptoo_sets.say('Not opened: ' + e.message);
      });
  });
  picker.addEventListener('change', function () {
    var f = picker.files[0];
    picker.value = '';
    if (f) f.text().then(function (text) { begin(f.name, text, null); });
  });

  // ---- Saving back -------------------------------------------------------------------------------

  // The program's save, to the file it came from, or as a download of that name.
  function put_back(text) {
    kept.text = text;
    history.replaceState({ tiptoo_edit: kept }, '', here + '#edit');
    if (!kept.handle) {
      var a = document.createElement('a');
      a.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
      a.download = kept.file;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () { URL.revokeObjectURL(a.href); }, 60000);
      tiptoo_sets.say('Saved: ' + kept.file + ' comes as a download');
      return;
    }
    kept.handle.createWritable().then(function (w) {
      return w.write(text).then(function () { return w.close(); });
    }).then(function () { tiptoo_sets.say('Saved to ' + kept.file + ' on your disk'); },
            function (e) { tiptoo_sets.say('Not saved to ' + kept.file + ': ' + e.message); });
  }

  // The editor names its file in the title, with " *" while a change is unsaved: a title without the
  // mark may follow a save, which the source's text then shows.
  if (kept) {
    new MutationObserver(function () {
      if (!fs || / \*$/.test(document.title)) return;
      var text;
      try {
        text = fs.readFile(folder + kept.file, { encoding: 'utf8' });
      } catch (e) {
        return; // not saved yet
      }
      if (text !== kept.text) put_back(text);
    }).observe(document.querySelector('title'), { childList: true, characterData: true, subtree: true });
    // a change not saved is not lost by leaving the page unasked
    window.addEventListener('beforeunload', function (e) {
      if (!/ \*$/.test(document.title)) return;
      e.preventDefault();
      e.returnValue = '';
    });
  }

  return {
    // The source being edited, or null when the page plays.
    file: kept && kept.file,
    // The set as last saved, for its link.
    set: function () {
      return { name: kept.file, files: [[kept.file, kept.text]] };
    },
    arguments: function () {
      return ['--edit', folder + kept.file];
    },
    put: function (FS) {
      fs = FS;
      FS.mkdirTree(folder);
      FS.writeFile(folder + kept.file, kept.text);
    }
  };
})();
