// The calls into the browser's file system, each with a time limit: one that never settles would
// hold the program, and every set of saves handed in after it, for good. `limits.fileTimeLimit`
// is how long (ms) any one call may take.
function makeFileCalls(limits) {
  function bounded(promise, what) {
    const limit = limits.fileTimeLimit;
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

  return {
    bounded,
    readHandle,
    // `part` at `position` of the user's file. The browser writes into a copy of the whole file
    // and puts it in place at close(), so what another program wrote since the last look (`seen`)
    // would be undone: the file is read once more right before close() and, changed, left alone
    // ('changed'). On any failure the writable is aborted, which leaves the file as it was.
    async writeInPlace(handle, part, position, seen) {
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
    },
    // A whole file `name` in the folder, made or replaced: the browser writes into a copy and
    // puts it in place at close(), so the name holds the old file or the whole new one. On any
    // failure the writable is aborted, which leaves whatever was there.
    async writeNewFile(folder, name, data) {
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
    },
    // The folder's permission to write: true only when the browser gave it.
    async mayWrite(handle) {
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
    },
    // The report's error number for a failure of the browser's file system
    // (saves/file_access.h).
    errorNumber: (e) => ({
      QuotaExceededError: 101,
      NotFoundError: 2,
      NotAllowedError: 5,
      SecurityError: 5,
      NoModificationAllowedError: 5,
    })[e && e.name] || 162,
  };
}
