#pragma once

#include <string>

namespace runner {

// One game per data folder: two that buy at the same time would each save over the
// other's purchase. The lock is an advisory flock on <data folder>/demon-sky.lock, held
// for the life of the process (the system lets go of it when the process dies, kill or
// not, so a crash never leaves a folder locked).
enum class DataFolderLock {
    Held,        // this process now holds the folder
    InUse,       // another running game holds it: do not start
    Unavailable  // no lock file could be made (a read-only folder): carry on, the saves
                 // themselves fail and say so
};

DataFolderLock lockDataFolder(const std::string& folder);

// The window's word for a folder in use: a message box over the desktop, in the game's
// language and in English. Returns once the player has closed it (or at once where no
// display is available).
void showDataFolderInUse(const std::string& folder);

}  // namespace runner
