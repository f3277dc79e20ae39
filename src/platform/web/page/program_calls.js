// The page's side of the program's calls (page_library.js): the screen, the keys, and the saves'
// way between the in-memory file system and the user's files.
function makeProgramCalls({grid, keys, runs, saveSet, files, storedList, words, choices, spoken}) {
  const baseName = (path) => path.slice(path.lastIndexOf('/') + 1);
  const handleOf = (path) => saveSet.current && saveSet.current.handles.get(baseName(path));

  async function readAfresh(path, handle) {
    const FS = runs.runtime.FS;
    let data;
    try {
      data = await files.readHandle(handle);
    } catch (e) {
      // A file gone from the folder is gone here too: the open finds no such file. Any other
      // failure is the open's, or a store would check against bytes that may be old.
      if (!e || e.name !== 'NotFoundError') throw e;
      saveSet.lastLook.delete(path);
      try { FS.unlink(path); } catch (_) {}
      return;
    }
    saveSet.lastLook.set(path, data);
    let mode = 0o644;
    try { mode = FS.stat(path).mode & 0o777; FS.chmod(path, 0o644); } catch (_) {}
    FS.writeFile(path, data);
    FS.chmod(path, mode);
  }

  return {
    show: grid.show,
    cursor: grid.cursor,
    leave() {
      choices.set('');
      grid.leave();
    },
    choices: choices.set,
    waitKey: keys.wait,
    keyWaiting: keys.waiting,
    editing(open) { runs.characterOpen = open; },
    speak: spoken.say,
    errorNumber: files.errorNumber,
    // Before the first store into a save: its backup. A save of a folder gets it written into the
    // folder beside it; an opened file's is the file as it was opened, offered beside its
    // download.
    async backup(savePath, backupPath, data) {
      const saves = saveSet.current;
      const name = baseName(savePath), backupName = baseName(backupPath);
      if (saves && saves.folder && saves.handles.get(name)) {
        try {
          await files.writeNewFile(saves.folder, backupName, data);
        } catch (e) {
          // The backup window ends the reason with a full stop of its own.
          const reason = describe(e).replace(/[.\s]+$/, '');
          throw new DOMException(reason, (e && e.name) || 'Error');
        }
        saveSet.backups.set(name, {name: backupName, data});
      } else {
        const opened = saves && saves.originals.get(name);
        saveSet.backups.set(name, {name: backupName, data: opened || data});
      }
    },
    // Before the program opens a save: the file as it is in the user's folder now. Nothing (no
    // Promise) for a file that is not in one.
    refresh(path) {
      const handle = handleOf(path);
      return handle ? readAfresh(path, handle) : null;
    },
    // A store is complete: bytes [from, to) of the in-memory copy go to the user's file (none
    // when the store changed no byte). 'changed' when the user's file changed since the last
    // look, and nothing was written.
    async stored(path, from, to) {
      const name = baseName(path);
      const data = runs.runtime.FS.readFile(path);
      const handle = handleOf(path);
      if (handle && to > from && await files.writeInPlace(handle, data.subarray(from, to), from,
                                             saveSet.lastLook.get(path)) === 'changed')
        return 'changed';
      const link = storedList.add(name, data, saveSet.backups.get(name));
      const at = new Date().toLocaleTimeString();
      if (handle) {
        words.say('Stored ' + name + ' in the folder “' + saveSet.current.folder.name + '” at ' + at + '.');
      } else {
        link.click();
        words.say('Stored at ' + at + ' and saved to your downloads as ' + name +
                  ': put it into the game\'s folder in place of the old one.');
      }
      return 'stored';
    },
  };
}
