/*
 * Takes a non-blocking exclusive flock on one file inside the data folder and turns the outcome
 * into one of three answers, with a message box for a folder another process holds.
 */
#include "DataFolderLock.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace runner {

DataFolderLock lockDataFolder(const std::string& folder) {
    engine::Files& files = engine::Files::shared();
    if (!files.isDirectory(folder)) files.createDirectory(folder);
    // The name is appended with no separator, so `folder` must end in a slash: "saves/" gives
    // "saves/demon-sky.lock", while "saves" would give "savesdemon-sky.lock" beside the folder.
    const std::string path = folder + "demon-sky.lock";
    // Never written: it only carries the lock. O_NOFOLLOW, as a planted link must not make
    // the game create a file elsewhere.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        engine::log("Data folder: cannot open %s (%s); running without the one-game lock",
                    path.c_str(), std::strerror(errno));
        return DataFolderLock::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return DataFolderLock::Held;  // fd stays open
    // Kept before close(), which may overwrite errno: both the InUse test and the log line need
    // the reason flock itself gave.
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return DataFolderLock::InUse;
    engine::log("Data folder: cannot lock %s (%s); running without the one-game lock", path.c_str(),
                std::strerror(err));
    return DataFolderLock::Unavailable;
}

void showDataFolderInUse(const std::string& folder) {
    const std::string text =
        "游戏已在运行：另一个游戏正在使用这个存档文件夹，请先关闭它。\n\n"
        "Demon Sky is already running on this data folder:\n" +
        folder + "\nClose the other game first.";
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Demon Sky", text.c_str(), nullptr);
}

}  // namespace runner
