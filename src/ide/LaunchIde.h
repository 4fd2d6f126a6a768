// Turns the process into the graphical environment and runs it until the user quits.
#ifndef ZARTA_IDE_LAUNCHIDE_H
#define ZARTA_IDE_LAUNCHIDE_H

#include <string>
#include <vector>

namespace Zarta::IDE {

// Names the application for the settings store, creates the application object and the main
// window, and runs the event loop; returns its result. Must be called once, on the thread that
// becomes the GUI thread. packageList is owned by the caller and outlives the call; fileNames
// are sourced after the packages, in order.
int launchIde(int warningLevel, bool warnAboutRemovableFeatures,
              const std::vector<std::string>* packageList, bool fullLibraryErrors,
              const std::vector<std::string>& fileNames = {});

// Sets the organisation and application names that select the place of the settings store.
void setApplicationNames();

// What start-up does once the application object exists: registers the code editor's panel
// creators, sets the window icon, restores the font saved in the settings store (when one is),
// adds the editors' default flag 0x1000 and gives editor documents the application's font.
void applyStartUpSettings();

} // namespace Zarta::IDE

#endif
