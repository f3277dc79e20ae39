#include "editor/store_check.h"

#include <algorithm>
#include <memory>
#include <string>

#include "editor/backup_window.h"
#include "editor/sheet.h"
#include "saves/backup.h"
#include "saves/catalogue.h"
#include "saves/head_store.h"
#include "screen/drawing.h"

namespace morvaken {
namespace {

// The window in the exit menu's place and colours, until one of its keys.
StoreChoice AskAboutChange(Session& s, HeadChange change) {
  const bool own = change == HeadChange::kOwnRecord;
  const MenuText text[] = {
      {2, "The save file was changed by"},
      {3, "another program since this"},
      {4, "character was opened."},
      {6, own ? "The change includes this" : "The change leaves this"},
      {7, own ? "character's own record." : "character's own record alone."},
      {9, "Storing writes this character"},
      {10, "and the saved-game name into"},
      {11, "the file as it is now."},
  };
  return MenuWindow(s, {text, "tore this character into it", "uit without saving",
                        "ontinue editing, nothing saved"});
}

}  // namespace

StoreCheck CheckStore(Session& s) {
  const std::string path = SavePath(s.Files, s.SaveDir, s.CurSave);
  HeadImage agreed = s.SaveImageAsRead;
  StoreNote& note = s.Stored[s.CurSave];
  note.FileName = FileNameOf(path);
  // Only the run's first store into a save keeps a backup: later ones would keep this run's work.
  bool backup = !note.Stored;
  if (backup && !s.KeepBackups) {
    backup = false;
    note.NoBackup = "as --no-backup asked";
  }
  const std::string backup_name = FileNameOf(BackupPath(path));
  // Storing without a backup, as the player chose in the backup window: `reason` why there is none.
  const auto without_backup = [&](const std::string& reason) {
    backup = false;
    note.Backup.clear();
    note.AtRisk.clear();
    note.NoBackup = backup_name + " could not be made: " + reason;
    ShowCharacterSheet(s);
  };
  std::unique_ptr<HeadStore> store;
  for (;;) {
    // Each look opens the file at the path afresh: one put in place by a rename is the save now.
    // The look for a backup reads the whole file, and the backup is written from what it read,
    // before the last look, under a temporary name: only its rename falls between that look and
    // the write, and only once the store goes ahead, so a run that stores nothing leaves the
    // backup that was there as it was.
    SaveCopy copy;
    if (backup)
      copy = ReadWholeSave(s.Files, path);
    else
      copy.Head = ReadHeadForStore(s.Files, path);
    HeadImage now = copy.Head;
    HeadChange change = CompareHeads(agreed, now, s.CurChar);
    if (change == HeadChange::kNone) {
      std::unique_ptr<PendingBackup> pending;
      if (backup) {
        FileError error;
        pending = PrepareBackup(s.Files, path, copy, error);
        if (!pending) {
          const StoreChoice choice = AskAboutBackup(s, backup_name, error.Reason);
          if (choice != StoreChoice::kStore) return {choice, nullptr};
          without_backup(error.Reason);
          continue;  // a look again, as time has passed
        }
      }
      // The box goes up before the last look, so that nothing waits on the terminal between that
      // look and the write: the open that reads the head back is the one that writes it.
      DrawSavingBox(s.Con);
      s.Term.Show(s.Con);
      store = std::make_unique<HeadStore>(s.Files, path);
      change = CompareHeads(agreed, store->Current(), s.CurChar);
      // With a backup, the file must still be the one it holds, as far as head and length tell.
      const bool as_kept = !backup || store->Size() == copy.Size;
      if (change == HeadChange::kNone && as_kept) {
        if (!pending) break;
        FileError error;
        const BackupPlaced placed = pending->Place(error);
        if (placed != BackupPlaced::kNo) {
          note.Backup = backup_name;
          note.AtRisk = placed == BackupPlaced::kUnflushed ? error.Reason : "";
          note.NoBackup.clear();
          break;
        }
        store->Close();
        store.reset();
        ShowCharacterSheet(s);
        const StoreChoice choice = AskAboutBackup(s, backup_name, error.Reason);
        if (choice != StoreChoice::kStore) return {choice, nullptr};
        without_backup(error.Reason);
        continue;
      }
      // Written again in that moment: back to the sheet, to ask about it, or only to keep the
      // file anew when no more than its length changed.
      now = store->Current();
      store->Close();
      store.reset();
      ShowCharacterSheet(s);
      if (change == HeadChange::kNone) continue;
    }
    const StoreChoice choice = AskAboutChange(s, change);
    if (choice != StoreChoice::kStore) return {choice, nullptr};
    agreed = now;
  }
  if (agreed != s.SaveImageAsRead) {
    // A new character is a whole new record, as it would have been stored into the file as
    // loaded: its record goes in as the editor made it, the fields are encoded over it.
    if (s.CharacterCreated) {
      const ConstRecordBytes made = RecordOf(s.SaveImage, s.CurChar);
      const RecordBytes target = RecordOf(agreed, s.CurChar);
      std::copy(made.begin(), made.end(), target.begin());
    }
    s.SaveImage = agreed;
    s.SaveImageAsRead = agreed;
  }
  return {StoreChoice::kStore, std::move(store)};
}

}  // namespace morvaken
