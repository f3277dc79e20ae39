/*
 * Carries one character between a save file's head and the session's editable fields.
 * LoadSaveImage must come first, since decoding, creating and encoding work on record CurChar of
 * SaveImage in memory. Edits reach the file only when EncodeCharacter has run before
 * WriteSaveImage.
 */
#include "saves/character_io.h"

#include <algorithm>

#include "saves/save_file.h"
#include "screen/kit.h"

namespace morvaken {
namespace {

std::string SavePath(const Session& s) {
  return s.SaveDir + "/" + SaveFileName(s.CurSave);
}

}  // namespace

void LoadSaveImage(Session& s) {
  SaveFile file(SavePath(s), FileUse::kLoad);
  s.Con.TextBackground(kBlack);
  s.Con.TextColor(kLightGrey);
  s.Con.ClrScr();
  s.Con.GotoXY(1, 1);
  s.Con.WriteLn("Reading savefile...");
  file.ReadHead(s.SaveImage);
  file.Close();
  // Edits change SaveImage, so this copy keeps what the file held, for WriteHead to put back if a
  // write stops partway.
  s.SaveImageAsRead = s.SaveImage;
  s.Con.ClrScr();
}

void DecodeCharacter(Session& s) {
  const ConstRecordBytes record = RecordOf(s.SaveImage, s.CurChar);
  DecodeRecord(record, s.WorkingCharacter, s.Backpack);
  if (s.WorkingCharacter.InUse == 0) s.CharNames[s.CurSave][s.CurChar].clear();
  s.SpellbookFull = MageSpellMaskFull(record);
}

void CreateCharacter(Session& s) {
  const RecordBytes record = RecordOf(s.SaveImage, s.CurChar);
  // EncodeRecord leaves bytes outside its fields alone, so without this the slot's former contents
  // would survive there.
  std::fill(record.begin(), record.end(), uint8_t{0});
  s.CharNames[s.CurSave][s.CurChar] = kNewCharacterName;
  s.WorkingCharacter = NewCharacter(s.CurChar);
  FillMageSpellMask(record);
  s.SpellbookFull = true;
  s.Backpack.fill(0);
}

void EncodeCharacter(Session& s) {
  EncodeName(s.SaveNames[s.CurSave], std::span(s.SaveImage).first<kSaveNameSize>());
  const RecordBytes record = RecordOf(s.SaveImage, s.CurChar);
  EncodeRecord(s.WorkingCharacter, s.Backpack, record);
  EncodeName(s.CharNames[s.CurSave][s.CurChar], record.subspan<kCharNameOffset, kCharNameSize>());
  // The mask is no field of EncodeRecord; without the grant it stays as loaded or created.
  if (s.GrantAllMageSpells) FillMageSpellMask(record);
}

void WriteSaveImage(Session& s) {
  s.Con.TextBackground(kBlack);
  s.Con.TextColor(kRed);
  s.Con.ClrScr();
  DrawFrame(s.Con, 29, 5, 54, 7);
  s.Con.TextColor(kBlinkingWhite);
  s.Con.GotoXY(31, 6);
  s.Con.Write("Saving character stats");
  SaveFile file(SavePath(s), FileUse::kStore);
  file.WriteHead(s.SaveImage, s.SaveImageAsRead);
  file.Close();
}

}  // namespace morvaken
