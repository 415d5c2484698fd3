// The compressor's only dialogue: the menu of four options.
#pragma once

// Shows the menu and runs one command per choice; returns on Quit, or when
// console input has ended (taken as Quit).
void MenuLoop();
