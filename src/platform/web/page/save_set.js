// The set of saves handed in, which the runs on it share with the program's file calls.
function makeSaveSet() {
  return {
    // {dir, handles: Map name -> FileSystemFileHandle, label, detail (the words behind the
    // status line), notes, folder, originals}, once saves are handed in.
    current: null,
    // The saves the program keeps backups of in this run, by name: the backup's name and bytes.
    backups: new Map(),
    // path -> the bytes the last read of the user's file found.
    lastLook: new Map(),
    // How many sets were handed in: each gets a directory of its own.
    count: 0,
  };
}
