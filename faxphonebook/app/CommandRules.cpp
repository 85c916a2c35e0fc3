/*
 * Turns a snapshot of the window's state into one enable flag for each command, without touching
 * the window or the store; a flag that gets no rule here stays false, so its command is disabled.
 */
#include "faxphonebook/app/CommandRules.h"

CommandStates ComputeCommandStates(const CommandContext& context) {
  CommandStates states;
  const bool openEditable = context.bookOpen && context.editable;
  states.newBook = !context.noFileCommands && context.editable;
  states.open = !context.noFileCommands;
  states.saveAs = !context.noFileCommands && context.bookOpen;
  states.import = openEditable;
  states.exportBook = context.bookOpen && context.listItems >= 1;
  // Exactly one item: 0 or 2 selected items disable editing, while deletion takes 1 or more.
  states.edit = context.selectedItems == 1;
  states.deleteEntries = context.selectedItems >= 1 && context.editable;
  states.newEntry = openEditable;
  states.newGroup = openEditable;
  states.help = !context.helpBlank;
  return states;
}
