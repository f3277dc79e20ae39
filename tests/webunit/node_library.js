// The page's side of the web platform, for the unit tests under node, which use its file access
// on the real file system (NODERAWFS) and never its screen. What the file access tells the page
// is kept for the tests to read, and they set the page's answer to a store (web_files_test.cpp).
mergeInto(LibraryManager.library, {
  morvaken_web_show: function(cells, column, row) {},
  morvaken_web_cursor: function(visible) {},
  morvaken_web_leave: function() {},
  morvaken_web_wait_key: function() { return -1; },
  morvaken_web_refresh: function(path, reason, size) {
    (Module.webCalls = Module.webCalls || []).push('refresh ' + UTF8ToString(path));
    var answer = Module.webRefreshAnswer;
    if (!answer) return 0;
    stringToUTF8(answer[1], reason, size);
    return answer[0];
  },
  morvaken_web_stored: function(path, from, to, reason, size) {
    (Module.webCalls = Module.webCalls || []).push('stored ' + UTF8ToString(path) + ' ' + from + '-' + to);
    var answer = Module.webStoreAnswer;
    if (!answer) return 0;
    stringToUTF8(answer[1], reason, size);
    return answer[0];
  },
  morvaken_web_editing: function(open) {},
  // As the page does for a save in a folder: the backup written beside it, on the real file
  // system.
  morvaken_web_backup: function(save, backup, data, size, reason, reasonSize) {
    var path = UTF8ToString(backup);
    (Module.webCalls = Module.webCalls || []).push('backup ' + path);
    try {
      FS.writeFile(path, HEAPU8.slice(data, data + size));
      return 0;
    } catch (e) {
      stringToUTF8('cannot write it (' + (e.code || e.message || e) + ')', reason, reasonSize);
      return 5;
    }
  },
  // The calls since the last time, one a line, in memory the caller frees.
  morvaken_test_take_calls__deps: ['malloc'],
  morvaken_test_take_calls: function() {
    var text = (Module.webCalls || []).join('\n');
    Module.webCalls = [];
    var size = lengthBytesUTF8(text) + 1, p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
  },
  // 0: stores succeed; otherwise the error number they fail with, and the reason.
  morvaken_test_answer_stores: function(number, reason) {
    Module.webStoreAnswer = number ? [number, UTF8ToString(reason)] : null;
  },
  // Likewise for the refresh before an open.
  morvaken_test_answer_refreshes: function(number, reason) {
    Module.webRefreshAnswer = number ? [number, UTF8ToString(reason)] : null;
  },
});
