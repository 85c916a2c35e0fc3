// When each command of the phonebook's main window is enabled. An open book
// means the store has a book path and the file of its current form is open;
// the selection counts are those of the model's active list.
#pragma once

struct CommandContext {
  bool noFileCommands = false;  // option "-t"
  bool editable = false;        // the open book may be changed
  bool bookOpen = false;
  int selectedItems = 0;
  int listItems = 0;  // items of the active list
  bool helpBlank = false;  // the help-path format is blank
};

struct CommandStates {
  bool newBook = false;
  bool open = false;
  bool saveAs = false;
  bool import = false;
  bool exportBook = false;
  bool edit = false;
  bool deleteEntries = false;
  bool newEntry = false;
  bool newGroup = false;
  bool help = false;
  // Exit and About are always enabled.
};

CommandStates ComputeCommandStates(const CommandContext& context);
