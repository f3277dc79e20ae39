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
  const filesEl = $('files');

  let rules = '';
  PALETTE.forEach((c, i) => {
    rules += '.f' + i + '{color:' + c + '}';
    if (i < 8) rules += '.b' + i + '{background-color:' + c + ';--b:' + c + '}';
  });
  document.head.appendChild(document.createElement('style')).textContent = rules;

  // The rows, built as one string: the quickest way to 2,000 elements.
  const rowHtml = '<div>' + '<span class="f7 b0"> </span>'.repeat(COLS) + '</div>';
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
  let keyQueue = [];         // keys read before the program asked
  let wake = null;           // the waiting ReadKey's wake-up
  let waiters = [];          // whenWaiting() promises
  let running = null;        // the Promise of the run in progress
  let stopping = false;      // the run in progress is being ended for another
  let output = [];           // the program's lines on standard output and error
  let saves = null;          // {dir, handles: Map name -> FileSystemFileHandle | null}
  let dirCount = 0;
  let readyResolve;
  const ready = new Promise((resolve) => { readyResolve = resolve; });
  const api = {paints: 0, exitCode: null, ready};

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

  function pushKey(k) {
    if (wake) {
      const w = wake;
      wake = null;
      setState('busy');
      w(k);
    } else {
      keyQueue.push(k);
    }
  }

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
      if (keyQueue.length) {
        wakeUp(keyQueue.shift());
        return;
      }
      wake = wakeUp;
      setState('waiting');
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
        data = new Uint8Array(await (await handle.getFile()).arrayBuffer());
      } catch (e) {
        // A file gone from the folder is gone here too: the open finds no such file. Any other
        // failure is the open's, or a store would check against bytes that may be old.
        if (!e || e.name !== 'NotFoundError') throw e;
        try { FS.unlink(path); } catch (_) {}
        return;
      }
      let mode = 0o644;
      try { mode = FS.stat(path).mode & 0o777; FS.chmod(path, 0o644); } catch (_) {}
      FS.writeFile(path, data);
      FS.chmod(path, mode);
    },
    // A store is complete: bytes [from, to) of the in-memory copy go to the user's file.
    async stored(path, from, to) {
      const name = baseName(path);
      const data = runtime.FS.readFile(path);
      const handle = saves && saves.handles.get(name);
      if (handle) {
        const writable = await handle.createWritable({keepExistingData: true});
        try {
          await writable.write({type: 'write', position: from, data: data.subarray(from, to)});
          await writable.close();
        } catch (e) {
          // The browser writes into a copy until close: an abort leaves the file untouched.
          try { await writable.abort(); } catch (_) {}
          throw e;
        }
      }
      const link = listStored(name, data);
      if (!handle) link.click();
    },
  };

  // The report's error number for a failure of the browser's file system (saves/file_access.h).
  page.errorNumber = (e) => ({
    QuotaExceededError: 101,
    NotFoundError: 2,
    NotAllowedError: 5,
    SecurityError: 5,
    NoModificationAllowedError: 5,
  })[e && e.name] || 162;

  function baseName(path) { return path.slice(path.lastIndexOf('/') + 1); }

  // The stored files of this visit, each downloadable again with its latest bytes.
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
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([data], {type: 'application/octet-stream'}));
    link.download = name;
    link.textContent = name;
    item.lastChild.textContent = ' stored ' + new Date().toLocaleTimeString();
    $('stored-section').hidden = false;
    return link;
  }

  function run() {
    const M = runtime;
    output = [];
    keyQueue = [];
    wake = null;
    api.exitCode = null;
    reportEl.hidden = true;
    reportEl.textContent = '';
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
      if (stopping) return;
      api.exitCode = code;
      const words = output.join('\n').replace(/\s+$/, '');
      reportEl.textContent = words;
      reportEl.hidden = words === '';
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

  // Ends the run in progress (its next key read ends it quietly) and waits for it.
  async function stop() {
    if (!running) return;
    stopping = true;
    keyQueue = [];
    pushKey(-1);
    await running;
    stopping = false;
  }

  // One set of saves after the other, however quickly they are handed in.
  let starting = Promise.resolve();
  function start(entries, handles, label) {
    const next = starting.then(() => startNow(entries, handles, label));
    starting = next.catch(() => {});
    return next;
  }

  async function startNow(entries, handles, label) {
    await ready;
    await stop();
    const FS = runtime.FS;
    const dir = '/saves/' + (++dirCount);
    FS.mkdirTree(dir);
    for (const e of entries) {
      const path = dir + '/' + e.name;
      if (e.directory) {
        FS.mkdir(path);
        continue;
      }
      FS.writeFile(path, e.data);
      if (e.readOnly) FS.chmod(path, 0o444);
    }
    saves = {dir, handles, label};
    // The introduction folds away, to leave the window's height to the screen.
    $('about').open = false;
    // Focused before the run: focusing after it would lay out the grid the run has just written,
    // once more than the frame that shows it.
    screen.focus();
    run();
    await whenWaiting();
  }

  async function openFiles(files) {
    const list = Array.from(files || []);
    const entries = await Promise.all(list.map(async (f) => ({
      name: f.name,
      data: new Uint8Array(await f.arrayBuffer()),
    })));
    const label = list.length === 1 ? list[0].name : list.length + ' opened files';
    await start(entries, new Map(), label);
  }

  async function openDirectory(handle) {
    let writable = true;
    if (handle.queryPermission) {
      let p = await handle.queryPermission({mode: 'readwrite'});
      if (p === 'prompt' && handle.requestPermission)
        p = await handle.requestPermission({mode: 'readwrite'});
      writable = p === 'granted';
    }
    const entries = [], handles = new Map();
    for await (const [name, h] of handle.entries()) {
      if (h.kind !== 'file') {
        entries.push({name, directory: true});
        continue;
      }
      // Only the saves are read; the game's other files are names in the listing.
      const isSave = /\.sav$/i.test(name);
      const data = isSave ? new Uint8Array(await (await h.getFile()).arrayBuffer()) : new Uint8Array(0);
      entries.push({name, data, readOnly: !writable});
      handles.set(name, h);
    }
    await start(entries, writable ? handles : new Map(), 'the folder ' + handle.name);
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

  // The system keyboard of a touch screen types into the textarea; what it types is sent on.
  typingEl.addEventListener('input', () => {
    if (runtime && running) {
      for (const ch of typingEl.value) {
        const k = decode(ch === '\n' ? 'Enter' : ch, '', 0);
        if (k >= 0) pushKey(k);
      }
    }
    typingEl.value = '';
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
