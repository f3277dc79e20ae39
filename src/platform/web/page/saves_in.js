// Saves handed in, as files or as a folder: read, named, put into a fresh directory of the
// in-memory file system, and the program started on them, one set after the other.
function makeSavesIn({life, runs, saveSet, files, words, screen, aboutEl, reportEl}) {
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

  async function startNow(entries, handles, label, detail, notes, folder) {
    await life.ready;
    await runs.stop();
    const FS = runs.runtime.FS;
    // The ended run's files go: only the set being started is kept in memory.
    if (saveSet.current) removeTree(FS, saveSet.current.dir);
    saveSet.lastLook.clear();
    const dir = '/saves/' + (++saveSet.count);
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
    saveSet.current = {dir, handles, label, detail, notes, folder, originals};
    // The introduction folds away, to leave the window's height to the screen.
    aboutEl.open = false;
    // Focused before the run: focusing after it would lay out the grid the run has just written,
    // once more than the frame that shows it.
    screen.focus();
    runs.run();
    await life.whenWaiting();
  }

  // One set of saves after the other, however quickly they are handed in.
  let starting = Promise.resolve();
  function start(entries, handles, label, detail, notes, folder = null) {
    const next = starting.then(() => startNow(entries, handles, label, detail, notes, folder));
    starting = next.catch(() => {});
    return next;
  }

  // The bytes of a file handed in, or null with a word in `notes`: a folder among dropped or
  // chosen files is a File whose reading fails.
  async function readHandedIn(file, notes) {
    try {
      return new Uint8Array(await files.bounded(file.arrayBuffer(), 'read'));
    } catch (e) {
      notes.push(passedOver(file.name, 'the browser cannot read it as a file (a folder?): ' + describe(e)));
      return null;
    }
  }

  return {
    async openFiles(list) {
      list = Array.from(list || []);
      const notes = [], read = [];
      for (const e of usableEntries(list.map((file) => ({name: file.name, file})), notes)) {
        const data = await readHandedIn(e.file, notes);
        if (data) read.push({name: e.name, data, lastModified: e.file.lastModified || 0});
      }
      const chosen = [];
      const entries = savesByNumber(read, chosen);
      const label = list.length === 1 ? list[0].name : list.length + ' opened files';
      await start(entries, new Map(), label, chosen.join('; '), notes);
    },

    async openDirectory(handle) {
      const notes = [], listed = [];
      try {
        const writable = await files.mayWrite(handle);
        if (!writable) {
          notes.push('The browser did not give this page access to the folder “' + handle.name +
                     '”, so its saves cannot be opened for editing. To give it, choose “Open game ' +
                     'folder…” again and allow the page to edit the files when the browser asks; ' +
                     'if it no longer asks, allow editing files for this page in the browser\'s ' +
                     'site settings, then choose the folder again.');
        }
        const it = handle.entries();
        for (;;) {
          const next = await files.bounded(it.next(), 'entries');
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
              data = await files.readHandle(e.handle);
            } catch (error) {
              notes.push(passedOver(e.name, 'the browser could not read it: ' + describe(error)));
              continue;
            }
          }
          entries.push({name: e.name, data, readOnly: e.readOnly});
          if (writable) handles.set(e.name, e.handle);
        }
        await start(entries, handles, 'the folder ' + handle.name, '', notes, handle);
      } catch (e) {
        // Nothing started: the run in progress, if any, goes on; another folder may be chosen.
        reportEl.textContent = 'The folder “' + handle.name + '” could not be read: ' + describe(e);
        reportEl.hidden = false;
        screen.focus();
      }
    },
  };
}
