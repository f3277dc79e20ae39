/*
 * Carries one character from the save's head to the editor's working state and back. LoadSaveImage
 * comes first, then DecodeCharacter or CreateCharacter, and after editing EncodeCharacter and
 * WriteSaveImage. Edits reach SaveImage only when encoded.
 */
#include "picker/character_io.h"

#include <algorithm>

#include "saves/backup.h"
#include "saves/catalogue.h"
#include "saves/head_store.h"
#include "saves/save_file.h"
#include "screen/drawing.h"

namespace morvaken {
namespace {

void DrawReadingNotice(Console& con) {
  SetRole(con, Role::kPlain);
  con.ClrScr();
  con.GotoXY(1, 1);
  con.WriteLn("Reading savefile...");
}

}  // namespace

void LoadSaveImage(Session& s) {
  SaveFile file(s.Files, SavePath(s.Files, s.SaveDir, s.CurSave), FileUse::kLoad);
  DrawReadingNotice(s.Con);
  s.Term.Show(s.Con);  // on the screen before the read, however long the disk takes
  file.ReadHead(s.SaveImage);
  file.Close();
  // This copy stays as the file had it while SaveImage is edited; CheckStore compares it with the
  // file to notice another program's write.
  s.SaveImageAsRead = s.SaveImage;
  s.Con.ClrScr();
}

void DecodeCharacter(Session& s) {
  const ConstRecordBytes record = RecordOf(s.SaveImage, s.CurChar);
  DecodeRecord(record, s.WorkingCharacter, s.Backpack);
  if (s.WorkingCharacter.InUse == 0) s.CharNames[s.CurSave][s.CurChar].clear();
  s.CharInUse[s.CurSave][s.CurChar] = s.WorkingCharacter.InUse != 0;
  s.SpellbookFull = MageSpellMaskFull(record);
  s.CharacterCreated = false;
}

void CreateCharacter(Session& s) {
  const RecordBytes record = RecordOf(s.SaveImage, s.CurChar);
  // Clearing must precede FillMageSpellMask, or it would wipe the mask again.
  std::fill(record.begin(), record.end(), uint8_t{0});
  s.CharNames[s.CurSave][s.CurChar] = kNewCharacterName;
  s.CharInUse[s.CurSave][s.CurChar] = true;
  s.WorkingCharacter = NewCharacter(s.CurChar);
  FillMageSpellMask(record);
  s.SpellbookFull = true;
  s.Backpack.fill(0);
  // Tells CheckStore to carry this whole record over if the file's head has changed meanwhile.
  s.CharacterCreated = true;
}

void EncodeCharacter(Session& s) {
  s.WorkingCharacter.RecordByte38 = kRecordByte38Value;
  EncodeCharacterIntoHead(s.SaveImage, s.CurChar, s.SaveNames[s.CurSave],
                          s.CharNames[s.CurSave][s.CurChar], s.WorkingCharacter, s.Backpack,
                          s.GrantAllMageSpells);
}

// Other exceptions pass to the caller. Stored is set only after a successful write, so a failed
// first store still gets its backup next time.
bool WriteSaveImage(Session& s, HeadStore& store) {
  try {
    store.Write(s.SaveImage);
  } catch (const ChangedDuringStore&) {
    return false;
  }
  // The check named the file in the note.
  s.Stored[s.CurSave].Stored = true;
  return true;
}

}  // namespace morvaken
