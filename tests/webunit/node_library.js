// The page's side of the web platform, for the unit tests under node, which use its file access
// on the real file system (NODERAWFS) and never its screen: nothing to refresh, a store is complete
// when the file is closed, and there are no keys.
mergeInto(LibraryManager.library, {
  morvaken_web_show: function(cells, column, row) {},
  morvaken_web_cursor: function(visible) {},
  morvaken_web_leave: function() {},
  morvaken_web_wait_key: function() { return -1; },
  morvaken_web_refresh: function(path) {},
  morvaken_web_stored: function(path, from, to, reason, size) { return 0; },
});
