// The program's calls into the page (web_device.cpp, web_files.cpp). The page's own code is in
// page.js; those that wait are named in -sASYNCIFY_IMPORTS.

mergeInto(LibraryManager.library, {
  // A failure of the browser's file system: the report's error number, the reason in `reason`.
  $morvakenFailed: function(e, reason, size) {
    stringToUTF8(String((e && e.message) || e || 'the browser could not reach the file'), reason,
                 size);
    return Module.page.errorNumber(e);
  },
  morvaken_web_show: function(cells, column, row) {
    Module.page.show(HEAPU32.subarray(cells >> 2, (cells >> 2) + 2000), column, row);
  },
  morvaken_web_cursor: function(visible) {
    Module.page.cursor(visible !== 0);
  },
  morvaken_web_leave: function() {
    Module.page.leave();
  },
  morvaken_web_key_waiting: function() {
    return Module.page.keyWaiting() ? 1 : 0;
  },
  morvaken_web_wait_key: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      Module.page.waitKey(wakeUp);
    });
  },
  morvaken_web_refresh__deps: ['$morvakenFailed'],
  morvaken_web_refresh: function(path, reason, size) {
    // Opened files have no folder to read afresh: no wait at all (and, while the program is
    // rewound after a wait, this is not the first call, which has started the reading).
    var reading = Asyncify.state === Asyncify.State.Normal && Module.page.refresh(UTF8ToString(path));
    if (Asyncify.state === Asyncify.State.Normal && !reading) return 0;
    return Asyncify.handleSleep(function(wakeUp) {
      reading.then(function() { wakeUp(0); }, function(e) {
        wakeUp(morvakenFailed(e, reason, size));
      });
    });
  },
  morvaken_web_choices: function(list) {
    Module.page.choices(UTF8ToString(list));
  },
  morvaken_web_editing: function(open) {
    Module.page.editing(open !== 0);
  },
  morvaken_web_speak: function(text) {
    Module.page.speak(UTF8ToString(text));
  },
  morvaken_web_backup__deps: ['$morvakenFailed'],
  morvaken_web_backup: function(save, backup, data, size, reason, reasonSize) {
    // Copied before the wait: the program's memory may move meanwhile.
    var bytes = HEAPU8.slice(data, data + size);
    var savePath = UTF8ToString(save), backupPath = UTF8ToString(backup);
    return Asyncify.handleSleep(function(wakeUp) {
      Module.page.backup(savePath, backupPath, bytes).then(function() { wakeUp(0); }, function(e) {
        wakeUp(morvakenFailed(e, reason, reasonSize));
      });
    });
  },
  morvaken_web_stored__deps: ['$morvakenFailed'],
  morvaken_web_stored: function(path, from, to, reason, size) {
    return Asyncify.handleSleep(function(wakeUp) {
      Module.page.stored(UTF8ToString(path), from, to).then(function(how) {
        wakeUp(how === 'changed' ? -1 : 0);
      }, function(e) {
        wakeUp(morvakenFailed(e, reason, size));
      });
    });
  },
});
