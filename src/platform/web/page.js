// The page around the program: the cell grid, the keys, the saves in and out, the ends.
// Runs after the runtime's script, which compiles the program meanwhile (page.html).
'use strict';
(function() {
  const COLS = 80, ROWS = 25;
  // The VGA palette, in the console's colour order.
  const PALETTE = ['#000000', '#0000AA', '#00AA00', '#00AAAA', '#AA0000', '#AA00AA', '#AA5500',
                   '#AAAAAA', '#555555', '#5555FF', '#55FF55', '#55FFFF', '#FF5555', '#FF55FF',
                   '#FFFF55', '#FFFFFF'];
  const $ = (id) => document.getElementById(id);
  const screen = $('screen'), cursorEl = $('cursor'), statusEl = $('status'), reportEl = $('report');
  const againEl = $('again'), storedEl = $('stored'), typingEl = $('typing'), keysEl = $('keys');
  const filesEl = $('files'), spokenEl = $('spoken');

  let rules = '';
  PALETTE.forEach((c, i) => {
    rules += '.f' + i + '{color:' + c + '}';
    if (i < 8) rules += '.b' + i + '{background-color:' + c + ';--b:' + c + '}';
  });
  document.head.appendChild(document.createElement('style')).textContent = rules;

  // The rows, built as one string: the quickest way to 2,000 elements. To a screen reader the grid
  // is a picture, named and described by the spoken line (#spoken): its cells are hidden from it.
  const rowHtml = '<div aria-hidden="true">' + '<span class="f7 b0"> </span>'.repeat(COLS) + '</div>';
  screen.insertAdjacentHTML('afterbegin', rowHtml.repeat(ROWS));
  const cells = Array.from(screen.querySelectorAll('div > span'));
  const texts = cells.map((cell) => cell.firstChild);
  // Each attribute's class names, and each glyph's string, made once: a screen sets 2,000.
  const CLASSES = Array.from({length: 256}, (_, attr) =>
    'f' + (attr & 15) + ' b' + ((attr >> 4) & 7) + (attr & 128 ? ' k' : ''));
  const glyphs = new Map();
  const glyph = (code) => {
    let text = glyphs.get(code);
    if (text === undefined) glyphs.set(code, text = String.fromCodePoint(code));
    return text;
  };
  // What each cell shows now, as the program sends it: code point | attribute << 24, and
  // TAKES_TEXT where a tap leads to typing (web_terminal.h).
  const GLYPH = 0x1FFFFF, TAKES_TEXT = 0x800000;
  const shown = new Uint32Array(COLS * ROWS).fill(0x07000020);

  // --- The program's run -------------------------------------------------------------------
  let runtime = null;        // the runtime, once loaded
  let state = 'loading';
  // Keys read before the program asked, from keyQueue[keyNext] on (a paste can be 64K of them:
  // shift() would move all the rest each time).
  let keyQueue = [], keyNext = 0;
  const keysQueued = () => keyQueue.length - keyNext;
  function dropKeys() { keyQueue = []; keyNext = 0; }
  function nextKey() {
    const k = keyQueue[keyNext++];
    if (keyNext === keyQueue.length) dropKeys();
    return k;
  }
  let wake = null;           // the waiting ReadKey's wake-up
  let waiters = [];          // whenWaiting() promises
  let running = null;        // the Promise of the run in progress
  let stopping = false;      // the run in progress is being ended for another
  let output = [];           // the program's lines on standard output and error
  let saves = null;          // {dir, handles: Map name -> FileSystemFileHandle, folder, ...}
  let characterOpen = false; // the program has a character open: leaving would lose its edits
  // The saves the program keeps backups of in this run, by name: the backup's name and bytes.
  const backups = new Map();
  let dirCount = 0;
  const lastLook = new Map();  // path -> the bytes the last read of the user's file found
  let readyResolve;
  const ready = new Promise((resolve) => { readyResolve = resolve; });
  // fileTimeLimit: how long (ms) any call into the browser's file system may take.
  const api = {paints: 0, exitCode: null, ready, fileTimeLimit: 30000};

  function setState(s) {
    state = s;
    document.body.dataset.state = s;
    if (s === 'waiting' || s === 'ended') {
      const w = waiters;
      waiters = [];
      w.forEach((f) => f(s));
    }
  }
  function whenWaiting() {
    if (state === 'waiting' || state === 'ended') return Promise.resolve(state);
    return new Promise((resolve) => waiters.push(resolve));
  }
  function say(text) { statusEl.textContent = text; }

  function pushKey(k) { pushKeys([k]); }

  // Keys queued all at once (a paste) wake the program once: it takes them from the queue without
  // waiting, and shows the screen once after them (KeyWaiting).
  function pushKeys(list) {
    if (!list.length) return;
    keyQueue = keyNext ? keyQueue.slice(keyNext).concat(list) : keyQueue.concat(list);
    keyNext = 0;
    if (!wake) return;
    const w = wake;
    wake = null;
    setState('busy');
    sliceStart = performance.now();
    w(nextKey());
  }
  // When the program last got the thread from the page; a long paste hands it back now and then,
  // so the page's timers and events run meanwhile.
  let sliceStart = 0;
  const SLICE_MS = 16;

  // The page's side of the program's calls (page_library.js).
  const page = {
    show(data, column, row) {
      for (let i = 0; i < data.length; ++i) {
        const v = data[i], old = shown[i];
        if (v === old) continue;
        // The cell's own text node changed in place: cheaper to lay out than a new one.
        if ((v ^ old) & GLYPH) texts[i].data = glyph(v & GLYPH);
        if (v >>> 24 !== old >>> 24) cells[i].className = CLASSES[v >>> 24];
        shown[i] = v;
      }
      cursorEl.dataset.column = column;
      cursorEl.dataset.row = row;
      cursorEl.style.left = 'calc(var(--cw) * ' + (column - 1) + ')';
      cursorEl.style.top = 'calc(var(--ch) * ' + (row - 1) + ')';
      const at = (row - 1) * COLS + (column - 1);
      cursorEl.style.color = PALETTE[at >= 0 && at < shown.length ? (shown[at] >>> 24) & 15 : 7];
      ++api.paints;
    },
    cursor(visible) { cursorEl.hidden = !visible; },
    // The program has left the full screen, as a terminal's is given back: the grid is blank.
    leave() {
      cursorEl.hidden = true;
      page.show(new Uint32Array(COLS * ROWS).fill(0x07000020), 1, 1);
      --api.paints;
    },
    waitKey(wakeUp) {
      if (keysQueued() && performance.now() - sliceStart < SLICE_MS) {
        wakeUp(nextKey());
        return;
      }
      wake = wakeUp;
      if (!keysQueued()) {
        setState('waiting');
        return;
      }
      setTimeout(() => {
        if (wake !== wakeUp) return;  // woken meanwhile (a key, a stop)
        if (!keysQueued()) {
          setState('waiting');
          return;
        }
        wake = null;
        sliceStart = performance.now();
        wakeUp(nextKey());
      }, 0);
    },
    // A key, not the stop (-1), which is no key.
    keyWaiting() { return keysQueued() > 0 && keyQueue[keyNext] >= 0; },
    editing(open) { characterOpen = open; },
    // The program's spoken line: the live region's text, replaced, so that it never grows.
    speak(text) { spokenEl.textContent = text; },
    // Before the first store into a save: its backup. A save of a folder gets it written into the
    // folder beside it; an opened file's is the file as it was opened, offered beside its
    // download.
    async backup(savePath, backupPath, data) {
      const name = baseName(savePath), backupName = baseName(backupPath);
      if (saves && saves.folder && saves.handles.get(name)) {
        await writeNewFile(saves.folder, backupName, data);
        backups.set(name, {name: backupName, data});
      } else {
        const opened = saves && saves.originals.get(name);
        backups.set(name, {name: backupName, data: opened || data});
      }
    },
    // Before the program opens a save: the file as it is in the user's folder now. Nothing (no
    // Promise) for a file that is not in one.
    refresh(path) {
      const handle = saves && saves.handles.get(baseName(path));
      return handle ? page.readAfresh(path, handle) : null;
    },
    async readAfresh(path, handle) {
      const FS = runtime.FS;
      let data;
      try {
        data = await readHandle(handle);
      } catch (e) {
        // A file gone from the folder is gone here too: the open finds no such file. Any other
        // failure is the open's, or a store would check against bytes that may be old.
        if (!e || e.name !== 'NotFoundError') throw e;
        lastLook.delete(path);
        try { FS.unlink(path); } catch (_) {}
        return;
      }
      lastLook.set(path, data);
      let mode = 0o644;
      try { mode = FS.stat(path).mode & 0o777; FS.chmod(path, 0o644); } catch (_) {}
      FS.writeFile(path, data);
      FS.chmod(path, mode);
    },
    // A store is complete: bytes [from, to) of the in-memory copy go to the user's file. 'changed'
    // when the user's file changed since the last look, and nothing was written.
    async stored(path, from, to) {
      const name = baseName(path);
      const data = runtime.FS.readFile(path);
      const handle = saves && saves.handles.get(name);
      if (handle && await writeToFolder(path, handle, data.subarray(from, to), from) === 'changed')
        return 'changed';
      const link = listStored(name, data);
      if (!handle) link.click();
      return 'stored';
    },
  };

  // Every call into the browser's file system is given a time limit: one that never settles
  // would hold the program, and every set of saves handed in after it, for good.
  function bounded(promise, what) {
    const limit = api.fileTimeLimit;
    let timer;
    const late = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new DOMException(
        'the browser\'s file system did not answer within ' + limit / 1000 + ' s (' + what + ')',
        'TimeoutError')), limit);
    });
    return Promise.race([promise, late]).finally(() => clearTimeout(timer));
  }

  async function readHandle(handle) {
    const file = await bounded(handle.getFile(), 'getFile');
    return new Uint8Array(await bounded(file.arrayBuffer(), 'read'));
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // `part` at `position` of the user's file. The browser writes into a copy of the whole file
  // and puts it in place at close(), so what another program wrote since the last look would be
  // undone: the file is read once more right before close() and, changed, left alone ('changed').
  // On any failure the writable is aborted, which leaves the file as it was.
  async function writeToFolder(path, handle, part, position) {
    const opening = handle.createWritable({keepExistingData: true});
    let writable;
    try {
      writable = await bounded(opening, 'createWritable');
    } catch (e) {
      opening.then((w) => w.abort(), () => {}).catch(() => {});  // given up, should it come
      throw e;
    }
    const abort = () => bounded(writable.abort(), 'abort').catch(() => {});
    try {
      await bounded(writable.write({type: 'write', position, data: part}), 'write');
      const seen = lastLook.get(path);
      const now = await readHandle(handle);
      if (!seen || !sameBytes(seen, now)) {
        await abort();
        return 'changed';
      }
      await bounded(writable.close(), 'close');
    } catch (e) {
      await abort();
      throw e;
    }
    return 'stored';
  }

  // The report's error number for a failure of the browser's file system (saves/file_access.h).
  page.errorNumber = (e) => ({
    QuotaExceededError: 101,
    NotFoundError: 2,
    NotAllowedError: 5,
    SecurityError: 5,
    NoModificationAllowedError: 5,
  })[e && e.name] || 162;

  // A whole file `name` in the folder, made or replaced: the browser writes into a copy and puts
  // it in place at close(), so the name holds the old file or the whole new one. On any failure
  // the writable is aborted, which leaves whatever was there.
  async function writeNewFile(folder, name, data) {
    const handle = await bounded(folder.getFileHandle(name, {create: true}), 'getFileHandle');
    const writable = await bounded(handle.createWritable({keepExistingData: false}),
                                   'createWritable');
    try {
      await bounded(writable.write(data), 'write');
      await bounded(writable.close(), 'close');
    } catch (e) {
      await bounded(writable.abort(), 'abort').catch(() => {});
      throw e;
    }
  }

  function baseName(path) { return path.slice(path.lastIndexOf('/') + 1); }

  // The stored files of this visit, each downloadable again with its latest bytes, and beside
  // each its backup: the file as it was before the run's first store.
  function listStored(name, data) {
    let item = Array.from(storedEl.children).find((li) => li.dataset.name === name);
    if (!item) {
      item = document.createElement('li');
      item.dataset.name = name;
      item.appendChild(document.createElement('a'));
      item.appendChild(document.createElement('span'));
      storedEl.appendChild(item);
    }
    const link = item.firstChild;
    offer(link, name, data);
    item.children[1].textContent = ' stored ' + new Date().toLocaleTimeString();
    const backup = backups.get(name);
    let original = item.querySelector('a.original');
    if (backup && !original) {
      item.appendChild(document.createTextNode(', as it was: '));
      original = item.appendChild(document.createElement('a'));
      original.className = 'original';
    }
    if (backup && original.download !== backup.name) offer(original, backup.name, backup.data);
    $('stored-section').hidden = false;
    return link;
  }

  function offer(link, name, data) {
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([data], {type: 'application/octet-stream'}));
    link.download = name;
    link.textContent = name;
    // Its name says what a click on it does.
    link.setAttribute('aria-label', 'Download ' + name);
  }

  function run() {
    const M = runtime;
    output = [];
    dropKeys();
    wake = null;
    api.exitCode = null;
    characterOpen = false;
    backups.clear();  // each run keeps its own first store's backups
    spokenEl.textContent = '';
    showReport([]);
    againEl.hidden = true;
    setState('busy');
    say('Running on ' + saves.label + '.');
    const args = ['morvaken', saves.dir];
    const argv = M._malloc(4 * (args.length + 1));
    const strings = args.map((a) => {
      const size = M.lengthBytesUTF8(a) + 1, p = M._malloc(size);
      M.stringToUTF8(a, p, size);
      return p;
    });
    strings.forEach((p, i) => { M.HEAPU32[(argv >> 2) + i] = p; });
    M.HEAPU32[(argv >> 2) + args.length] = 0;
    const done = (code) => {
      strings.forEach((p) => M._free(p));
      M._free(argv);
      running = null;
      characterOpen = false;
      if (stopping) return;
      api.exitCode = code;
      showReport(output);
      againEl.hidden = false;
      say('Ended.');
      setState('ended');
      againEl.focus();
    };
    let program;
    try {
      program = M.ccall('main', 'number', ['number', 'number'], [args.length, argv], {async: true});
    } catch (e) {
      program = Promise.reject(e);  // it failed before it first waited
    }
    running = program.then(done, (e) => {
      output.push(String((e && e.message) || e));
      done(-1);
    });
  }

  // #report: what the page has to say about the set of saves, then the program's own words.
  function showReport(words) {
    const text = [...(saves ? saves.notes : []), ...words].join('\n').replace(/\s+$/, '');
    reportEl.textContent = text;
    reportEl.hidden = text === '';
  }

  // Ends the run in progress (its next key read ends it quietly) and waits for it.
  async function stop() {
    if (!running) return;
    stopping = true;
    dropKeys();
    pushKey(-1);
    await running;
    stopping = false;
  }

  // One set of saves after the other, however quickly they are handed in.
  let starting = Promise.resolve();
  function start(entries, handles, label, notes, folder = null) {
    const next = starting.then(() => startNow(entries, handles, label, notes, folder));
    starting = next.catch(() => {});
    return next;
  }

  async function startNow(entries, handles, label, notes, folder) {
    await ready;
    await stop();
    const FS = runtime.FS;
    // The ended run's files go: only the set being started is kept in memory.
    if (saves) removeTree(FS, saves.dir);
    lastLook.clear();
    const dir = '/saves/' + (++dirCount);
    FS.mkdirTree(dir);
    for (const e of entries) {
      const path = dir + '/' + e.name;
      try {
        if (e.directory) {
          FS.mkdir(path);
          continue;
        }
        FS.writeFile(path, e.data);
        if (e.readOnly) FS.chmod(path, 0o444);
      } catch (error) {
        notes.push(passedOver(e.name, 'the page could not hold it: ' + describe(error)));
        handles.delete(e.name);
      }
    }
    const originals = new Map();  // the bytes of each file as it was handed in
    for (const e of entries) if (e.data) originals.set(e.name, e.data);
    if (!entries.some((e) => SAVE_NAME.test(e.name))) notes.push(noSavesNote(entries));
    saves = {dir, handles, label, notes, folder, originals};
    // The introduction folds away, to leave the window's height to the screen.
    $('about').open = false;
    // Focused before the run: focusing after it would lay out the grid the run has just written,
    // once more than the frame that shows it.
    screen.focus();
    run();
    await whenWaiting();
  }

  function removeTree(FS, path) {
    try {
      if (FS.isDir(FS.lstat(path).mode)) {
        for (const name of FS.readdir(path))
          if (name !== '.' && name !== '..') removeTree(FS, path + '/' + name);
        FS.rmdir(path);
      } else {
        FS.unlink(path);
      }
    } catch (_) {}  // gone already
  }

  function describe(e) { return String((e && e.message) || e || 'no reason given'); }
  function passedOver(name, why) { return 'Passed over “' + name + '”: ' + why; }

  // The name a file handed in is known by in the run's folder: its last part. Null for a name no
  // file can have there.
  function usableName(name) {
    const last = String(name).split(/[\\/]/).pop();
    return last === '' || last === '.' || last === '..' || last.includes('\0') ? null : last;
  }

  // The entries the run can take, each under its usable name, once; a word in `notes` for the
  // rest.
  function usableEntries(candidates, notes) {
    const taken = new Set(), entries = [];
    for (const e of candidates) {
      const name = usableName(e.name);
      if (name === null) {
        notes.push(passedOver(e.name, 'not a name a file can have in the game\'s folder'));
      } else if (taken.has(name)) {
        notes.push(passedOver(e.name, 'a file of that name is already among them'));
      } else {
        taken.add(name);
        entries.push({...e, name});
      }
    }
    return entries;
  }

  // The bytes of a file handed in, or null with a word in `notes`: a folder among dropped or
  // chosen files is a File whose reading fails.
  async function readHandedIn(file, notes) {
    try {
      return new Uint8Array(await bounded(file.arrayBuffer(), 'read'));
    } catch (e) {
      notes.push(passedOver(file.name, 'the browser cannot read it as a file (a folder?): ' + describe(e)));
      return null;
    }
  }

  async function openFiles(files) {
    const list = Array.from(files || []);
    const notes = [], read = [];
    for (const e of usableEntries(list.map((file) => ({name: file.name, file})), notes)) {
      const data = await readHandedIn(e.file, notes);
      if (data) read.push({name: e.name, data, lastModified: e.file.lastModified || 0});
    }
    const chosen = [];
    const entries = savesByNumber(read, chosen);
    let label = list.length === 1 ? list[0].name : list.length + ' opened files';
    if (chosen.length) label += '; ' + chosen.join('; ');
    await start(entries, new Map(), label, notes);
  }

  // A save's name as the game writes it, or as a browser names a repeated download of it:
  // "EOBDATA1 (1).SAV" (Chromium), "EOBDATA1(1).SAV" (Firefox), "EOBDATA1-1.SAV" (Safari); in
  // any case.
  const SAVE_NAME = /^eobdata([0-5])(?: ?\(\d+\)|-\d+)?\.sav$/i;

  // The files handed in, each save under its own name (EOBDATAn.SAV, so a store is offered as
  // that); of several files for one save, the most recently modified, with a word in `chosen`
  // saying which and which were left out. Other files as they came.
  function savesByNumber(read, chosen) {
    const bySave = new Map(), others = [];
    for (const e of read) {
      const m = SAVE_NAME.exec(e.name);
      if (!m) {
        others.push(e);
        continue;
      }
      if (!bySave.has(m[1])) bySave.set(m[1], []);
      bySave.get(m[1]).push(e);
    }
    const entries = [];
    for (const [n, all] of [...bySave].sort()) {
      const newest = all.reduce((a, b) => (b.lastModified > a.lastModified ? b : a));
      const name = 'EOBDATA' + n + '.SAV';
      if (all.length > 1) {
        const left = all.filter((e) => e !== newest).map((e) => '“' + e.name + '”');
        chosen.push('save ' + n + ' from “' + newest.name + '”, the newest; left out ' +
                    left.join(', '));
      } else if (newest.name !== name) {
        chosen.push('save ' + n + ' from “' + newest.name + '”');
      }
      entries.push({...newest, name});
    }
    return [...entries, ...others];
  }

  // #report, when no file handed in has a save's name: what was, and what the page looks for.
  function noSavesNote(entries) {
    const names = entries.map((e) => '“' + e.name + '”');
    return (names.length ? 'Handed in: ' + names.join(', ') + '. ' : 'No files were handed in. ') +
           'The page looks for the game\'s saved games, EOBDATA0.SAV to EOBDATA5.SAV, in any ' +
           'letter case, also as a browser names a repeated download (EOBDATA1 (1).SAV, ' +
           'EOBDATA1(1).SAV, EOBDATA1-1.SAV).';
  }

  // The folder's permission to write: true only when the browser gave it.
  async function mayWrite(handle) {
    if (!handle.queryPermission) return true;
    try {
      let p = await bounded(handle.queryPermission({mode: 'readwrite'}), 'queryPermission');
      // The user's answer to the browser's question, which has no time limit.
      if (p === 'prompt' && handle.requestPermission)
        p = await handle.requestPermission({mode: 'readwrite'});
      return p === 'granted';
    } catch (_) {
      return false;  // asked outside a click, say
    }
  }

  async function openDirectory(handle) {
    const notes = [], listed = [];
    try {
      const writable = await mayWrite(handle);
      if (!writable) {
        notes.push('The browser did not give this page access to the folder “' + handle.name +
                   '”, so its saves cannot be opened for editing. To give it, choose “Open game ' +
                   'folder…” again and allow the page to edit the files when the browser asks; ' +
                   'if it no longer asks, allow editing files for this page in the browser\'s ' +
                   'site settings, then choose the folder again.');
      }
      const it = handle.entries();
      for (;;) {
        const next = await bounded(it.next(), 'entries');
        if (next.done) break;
        const [name, h] = next.value;
        listed.push({name, handle: h, readOnly: !writable});
      }
      const entries = [], handles = new Map();
      for (const e of usableEntries(listed, notes)) {
        if (e.handle.kind !== 'file') {
          entries.push({name: e.name, directory: true});
          continue;
        }
        // Only the saves are read; the game's other files are names in the listing.
        let data = new Uint8Array(0);
        if (/\.sav$/i.test(e.name)) {
          try {
            data = await readHandle(e.handle);
          } catch (error) {
            notes.push(passedOver(e.name, 'the browser could not read it: ' + describe(error)));
            continue;
          }
        }
        entries.push({name: e.name, data, readOnly: e.readOnly});
        if (writable) handles.set(e.name, e.handle);
      }
      await start(entries, handles, 'the folder ' + handle.name, notes, handle);
    } catch (e) {
      // Nothing started: the run in progress, if any, goes on; another folder may be chosen.
      reportEl.textContent = 'The folder “' + handle.name + '” could not be read: ' + describe(e);
      reportEl.hidden = false;
      screen.focus();
    }
  }

  // --- Keys ---------------------------------------------------------------------------------
  // Keys the browser keeps for itself even when the program has a use for them.
  const BROWSER_KEYS = new Set(['w', 't', 'n', 'q', 'W', 'T', 'N', 'Q', 'Tab']);

  function decode(key, code, mods) {
    const M = runtime, buf = M._morvaken_key_buffer();
    const n = M.stringToUTF8(key, buf, 64);
    M.stringToUTF8(code, buf + n + 1, 63);
    return M._morvaken_decode_key(mods);
  }

  function onKey(e) {
    if (!runtime || !running || e.isComposing) return;
    const target = document.activeElement;
    if (target !== screen && target !== typingEl) return;
    const mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
                 (e.metaKey ? 8 : 0) | (e.getModifierState && e.getModifierState('AltGraph') ? 16 : 0);
    const k = decode(e.key, e.code || '', mods);
    if (k < 0) return;
    if (!(e.ctrlKey && !e.altKey && BROWSER_KEYS.has(e.key))) e.preventDefault();
    pushKey(k);
  }
  document.addEventListener('keydown', onKey);

  // The system keyboard of a touch screen types into the textarea; what it types is sent on, all
  // at once. An input method's composition stays in the textarea as it grows, and only what it
  // commits is sent, once (compositionend).
  let composing = false;
  function sendTyped() {
    const typed = typingEl.value;
    typingEl.value = '';
    sendText(typed);
  }
  function sendText(typed) {
    if (!runtime || !running) return;
    const list = [], codes = new Map();  // a paste repeats its few characters
    for (const ch of typed) {
      let k = codes.get(ch);
      if (k === undefined) codes.set(ch, k = decode(ch === '\n' ? 'Enter' : ch, '', 0));
      if (k >= 0) list.push(k);
    }
    pushKeys(list);
  }
  typingEl.addEventListener('compositionstart', () => { composing = true; });
  typingEl.addEventListener('compositionend', () => {
    composing = false;
    sendTyped();
  });
  typingEl.addEventListener('input', (e) => {
    if (composing || e.isComposing) return;
    sendTyped();
  });
  // A paste goes to the program as it is: let into the textarea, its lines would take the
  // browser's editing seconds to insert.
  typingEl.addEventListener('paste', (e) => {
    const text = e.clipboardData && e.clipboardData.getData('text/plain');
    if (!text || composing) return;
    e.preventDefault();
    sendText(text.replace(/\r\n?/g, '\n'));
  });

  const touch = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
  keysEl.hidden = !touch;
  // A key of the row leaves the focus where it was: the system keyboard stays up, or stays away.
  const keepFocus = (e) => { if (e.target.closest('button')) e.preventDefault(); };
  keysEl.addEventListener('pointerdown', keepFocus);
  keysEl.addEventListener('mousedown', keepFocus);
  keysEl.addEventListener('click', (e) => {
    const b = e.target.closest('button');
    if (!b || !runtime || !running) return;
    if (b.id === 'keyboard') {
      typingEl.focus({preventScroll: true});
      return;
    }
    const k = decode(b.dataset.key, '', 0);
    if (k >= 0) pushKey(k);
    if (document.activeElement !== typingEl) screen.focus({preventScroll: true});
  });

  // --- The pointer --------------------------------------------------------------------------
  // A pointer event reaches the program as action << 16 | column << 8 | row, above every key's
  // number (web_terminal.cpp); the actions are Pointer::Action's.
  const CLICK = 1, DOUBLE_CLICK = 2, WHEEL_UP = 3, WHEEL_DOWN = 4;
  const cellIndex = new Map(cells.map((cell, i) => [cell, i]));

  // The cell under an event, {column, row} from 1 and its index, or null off the grid.
  function cellOf(e) {
    const i = cellIndex.get(e.target);
    return i === undefined ? null : {column: i % COLS + 1, row: Math.floor(i / COLS) + 1, i};
  }
  function pushPointer(action, cell) {
    pushKey(action << 16 | cell.column << 8 | cell.row);
  }

  // A finger's tap selects; the system keyboard comes up only where the tap lands on something
  // that takes typing, so the browser's own focusing of the screen is held back for touches.
  let touched = false;
  screen.addEventListener('pointerdown', (e) => {
    touched = touch || e.pointerType === 'touch';
    if (touched) e.preventDefault();
    else screen.focus();
  });
  screen.addEventListener('click', (e) => {
    if (!runtime || !running || e.button !== 0) return;
    const cell = cellOf(e);
    if (!cell) return;
    // Read off the screen the tap landed on, before the program answers it.
    const typing = (shown[cell.i] & TAKES_TEXT) !== 0;
    // The second click of a pair is a double click; a third is a plain click again.
    pushPointer(e.detail === 2 ? DOUBLE_CLICK : CLICK, cell);
    if (!touched) return;
    if (typing) typingEl.focus({preventScroll: true});
    else screen.focus({preventScroll: true});
  });

  // The wheel: one step per notch, whatever a notch measures (a line, a page, 100 px); a touchpad's
  // small deltas add up to a step. A pause or a change of direction starts afresh.
  const WHEEL_STEP = 40;  // px
  let wheelSum = 0, wheelAt = -Infinity;
  screen.addEventListener('wheel', (e) => {
    if (!runtime || !running) return;
    e.preventDefault();
    const cell = cellOf(e);
    const delta = e.deltaY * [1, WHEEL_STEP, 10 * WHEEL_STEP][e.deltaMode];
    if (!cell || !delta) return;
    if (e.timeStamp - wheelAt > 250 || Math.sign(delta) !== Math.sign(wheelSum)) wheelSum = 0;
    wheelAt = e.timeStamp;
    wheelSum += delta;
    if (Math.abs(wheelSum) < WHEEL_STEP) return;
    pushPointer(wheelSum > 0 ? WHEEL_DOWN : WHEEL_UP, cell);
    wheelSum = 0;
  }, {passive: false});

  // --- Saves in -----------------------------------------------------------------------------
  $('open-files').addEventListener('click', () => filesEl.click());
  filesEl.addEventListener('change', () => {
    const files = Array.from(filesEl.files);
    filesEl.value = '';
    if (files.length) openFiles(files);
    screen.focus();
  });
  // Cancelled: no change, and the keys go back to the screen.
  filesEl.addEventListener('cancel', () => screen.focus());
  const folderEl = $('open-folder');
  folderEl.hidden = typeof window.showDirectoryPicker !== 'function';
  folderEl.addEventListener('click', async () => {
    let handle;
    try {
      handle = await window.showDirectoryPicker({id: 'morvaken', mode: 'readwrite'});
    } catch (e) {
      screen.focus();
      return;  // the user cancelled
    }
    await openDirectory(handle);
  });
  document.addEventListener('dragover', (e) => { e.preventDefault(); });
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    if (e.dataTransfer && e.dataTransfer.files.length) openFiles(e.dataTransfer.files);
  });
  // Leaving with a character open loses its edits: the browser asks first. In the picker and
  // after the end every store has been offered already.
  window.addEventListener('beforeunload', (e) => {
    if (!running || !characterOpen) return;
    e.preventDefault();
    e.returnValue = '';
  });
  againEl.addEventListener('click', async () => {
    if (!saves || running) return;
    run();
    screen.focus();
  });


  Object.defineProperty(api, 'state', {get: () => state});
  Object.assign(api, {
    openFiles,
    openDirectory,
    whenWaiting,
    screenText: () => Array.from(screen.children).filter((r) => r.tagName === "DIV")
                          .map((r) => r.textContent),
  });
  window.morvaken = api;
  setState('loading');

  // The runtime was configured, and started compiling, before this script (page.html).
  const M = window.Module;
  M.page = page;
  M.onPrint = (line) => output.push(line);
  const loaded = () => {
    runtime = M;
    setState('idle');
    say('Open your saved games to begin.');
    readyResolve();
  };
  if (M.runtimeReady) loaded();
  else M.onReady = loaded;
})();
