#pragma once
// Every call from a lower subsystem into a later one is wired here, so the slots' fillers can be
// read in one place. The scene builder wires them; a test that builds only part of the game
// starts from empty slots and fills what it checks.
namespace app {

// Fills each hook slot with the later subsystem that answers it.
void wireHooks();
// Empties every slot again: each answers its empty form.
void resetHooks();

}  // namespace app
