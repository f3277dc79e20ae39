#include "picker/character_io.h"

#include <algorithm>
#include <memory>

#include "saves/catalogue.h"
#include "saves/head_store.h"
#include "saves/save_file.h"
#include "screen/kit.h"

namespace morvaken {
namespace {

void DrawReadingNotice(Console& con) {
  SetRole(con, Role::kPlain);
  con.ClrScr();
  con.GotoXY(1, 1);
  con.WriteLn("Reading savefile...");
}

void DrawSavingBox(Console& con) {
  SetRole(con, Role::kNoticeFrame);
  con.ClrScr();
  DrawFrame(con, 29, 5, 54, 7);
  SetRole(con, Role::kNotice);
  con.GotoXY(31, 6);
  con.Write("Saving character stats");
}

}  // namespace

void LoadSaveImage(Session& s) {
  SaveFile file(s.Files, SavePath(s.Files, s.SaveDir, s.CurSave), FileUse::kLoad);
  DrawReadingNotice(s.Con);
  s.Term.Show(s.Con);  // on the screen before the read, however long the disk takes
  file.ReadHead(s.SaveImage);
  file.Close();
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
  std::fill(record.begin(), record.end(), uint8_t{0});
  s.CharNames[s.CurSave][s.CurChar] = kNewCharacterName;
  s.CharInUse[s.CurSave][s.CurChar] = true;
  s.WorkingCharacter = NewCharacter(s.CurChar);
  FillMageSpellMask(record);
  s.SpellbookFull = true;
  s.Backpack.fill(0);
  s.CharacterCreated = true;
}

void EncodeCharacter(Session& s) {
  s.WorkingCharacter.RecordByte38 = kRecordByte38Value;
  EncodeCharacterIntoHead(s.SaveImage, s.CurChar, s.SaveNames[s.CurSave],
                          s.CharNames[s.CurSave][s.CurChar], s.WorkingCharacter, s.Backpack,
                          s.GrantAllMageSpells);
}

void WriteSaveImage(Session& s) {
  DrawSavingBox(s.Con);
  s.Term.Show(s.Con);
  std::unique_ptr<HeadStore> store = std::move(s.Store);
  if (!store) {
    // Not checked by the exit menu: checked here, and with nobody to ask, a save that another
    // program changed since the load is left as that program wrote it.
    store = std::make_unique<HeadStore>(s.Files, SavePath(s.Files, s.SaveDir, s.CurSave));
    if (store->Current() != s.SaveImageAsRead) return;
  }
  store->Write(s.SaveImage);
  store->Close();
}

}  // namespace morvaken
