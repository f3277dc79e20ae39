// The program's shared state in one aggregate: the main cycle owns it and every window works on it.
#pragma once

#include <string>

#include "saves/layout.h"
#include "screen/screen.h"

namespace morvaken {

struct Session : Screen {
  using Screen::Screen;

  // The directory that holds the save files; the program uses its working directory.
  std::string SaveDir = ".";

  // The save catalogue, indexed [save slot] and [save slot][party slot]; empty means absent.
  SaveNameList SaveNames;
  CharNameTable CharNames;

  HeadImage SaveImage{};
  HeadImage SaveImageAsRead{};  // the head as loaded, to put back if a store fails partway
  Character WorkingCharacter;
  BackpackWords Backpack{};

  int CurSave = 0;
  int CurChar = 0;
  int CurField = 1;

  bool SpellbookFull = false;
  bool GrantAllMageSpells = false;
  bool SaveOnExit = false;
};

}  // namespace morvaken
