// SPDX-License-Identifier: Apache-2.0
#include "platform/registry/registry_storage_internal.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/registry/registry.h"

namespace platform::registry {

namespace {

constexpr const char* kFileName = "user.reg";
constexpr const char* kLockName = "user.reg.lock";
// A fixed name is safe because only the holder of the lock writes it; a leftover of a killed
// writer is simply truncated by the next one instead of piling up.
constexpr const char* kNewSuffix = ".new";

// What a file operation below gives for a name that is there but is no regular file (a FIFO, a
// device, a folder): no errno value means that.
constexpr int kNotRegularFile = -1;

// A save waits this long for another program's save to end. A holder that keeps the lock for
// longer is not saving (it has hung, or someone holds the lock by hand), and waiting for it would
// freeze the viewer with nothing on the screen.
std::atomic<int> lockWaitMilliseconds{kLockWaitMilliseconds};

// Closes a descriptor when it goes out of scope; closing the lock file releases the lock.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

// mkdir -p; the folders we make are private, as the XDG rules ask for configuration.
int MakeDirectories(const std::string& path) {
    for (size_t end = 1; end <= path.size(); ++end) {
        if (end != path.size() && path[end] != '/') {
            continue;
        }
        const std::string prefix = path.substr(0, end);
        if (mkdir(prefix.c_str(), 0700) == 0) {
            continue;
        }
        if (errno != EEXIST) {
            return errno;
        }
        struct stat info {};
        if (stat(prefix.c_str(), &info) != 0) {
            return errno;
        }
        if (!S_ISDIR(info.st_mode)) {
            return ENOTDIR;
        }
    }
    return 0;
}

// Whether `path` is told of for the first time: every read and save would otherwise repeat
// the same line.
bool FirstTold(const std::string& path) {
    static std::mutex toldMutex;
    static std::set<std::string> told;
    std::lock_guard<std::mutex> guard(toldMutex);
    return told.insert(path).second;
}

// Says once per path that the file there is no regular file.
void TellNotRegular(const std::string& path) {
    if (FirstTold(path)) {
        std::fprintf(stderr,
                     "tovelix: settings: %s is not a regular file; it is neither read nor "
                     "replaced\n",
                     path.c_str());
    }
}

// Opens without waiting: opening a FIFO waits for the other end, and a device may never answer,
// so the open does not block, and only a regular file is kept (with blocking restored).
// The descriptor, or -1 with errno set (kNotRegularFile for a file of another type).
int OpenRegularFile(const std::string& path, int flags, mode_t mode = 0) {
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) {
        // A FIFO opened for writing with nobody reading says ENXIO, a folder EISDIR.
        errno = errno == ENXIO || errno == EISDIR ? kNotRegularFile : errno;
        return -1;
    }
    struct stat info {};
    int error = fstat(fd, &info) != 0 ? errno : 0;
    if (error == 0 && !S_ISREG(info.st_mode)) {
        error = kNotRegularFile;
    }
    if (error == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        error = errno;
    }
    if (error != 0) {
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// 0 with the file's bytes (none when it does not exist), or the errno of the failure
// (kNotRegularFile for a FIFO, a device or a folder).
int ReadWholeFile(const std::string& path, std::string* text) {
    text->clear();
    Descriptor fd(OpenRegularFile(path, O_RDONLY));
    if (fd.get() < 0) {
        return errno == ENOENT || errno == ENOTDIR ? 0 : errno;
    }
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (got == 0) {
            return 0;
        }
        text->append(chunk, static_cast<size_t>(got));
    }
}

int WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += static_cast<size_t>(put);
    }
    return 0;
}

// The file a save replaces: `path` itself, or where a symbolic link there leads (dotfiles are
// often kept in a repository and linked into place), so that the link stays a link and its
// target gets the values. 0, or the errno for a link that leads nowhere.
int SaveTarget(const std::string& path, std::string* target) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        *target = path;
        return 0;
    }
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return errno;
    }
    *target = resolved;
    std::free(resolved);
    return 0;
}

// Takes the exclusive lock on `fd`, waiting at most lockWaitMilliseconds; 0, or the errno
// (EWOULDBLOCK when another holder kept it all that time).
int LockWithin(int fd) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMilliseconds.load());
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return 0;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return errno;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return EWOULDBLOCK;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Writes the new file beside `target` and renames it over; 0 or the errno. The new file keeps
// the old one's permissions, so a file the user opened to others stays so.
int ReplaceFile(const std::string& target, const std::string& text) {
    const std::string newPath = target + kNewSuffix;
    const size_t slash = target.rfind('/');
    const std::string directory = slash == 0 ? "/" : target.substr(0, slash);
    // A leftover of another type (a FIFO would stop the save for ever, and with it the lock)
    // is not ours to remove: it is refused, and stays.
    Descriptor fd(OpenRegularFile(newPath, O_WRONLY | O_CREAT | O_NOFOLLOW, 0600));
    if (fd.get() < 0) {
        return errno;
    }
    struct stat old {};
    int error = ftruncate(fd.get(), 0) == 0 ? 0 : errno;
    if (error == 0 && stat(target.c_str(), &old) == 0 &&
        fchmod(fd.get(), old.st_mode & 07777) != 0) {
        error = errno;
    }
    if (error == 0) {
        error = WriteAll(fd.get(), text);
    }
    // The data must be on the disk before the rename makes it the file, or a power cut could
    // leave an empty file under the old name.
    if (error == 0 && fsync(fd.get()) != 0) {
        error = errno;
    }
    if (close(fd.release()) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && rename(newPath.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(newPath.c_str());
        return error;
    }
    // Makes the rename itself durable; some file systems cannot sync a folder, and the new
    // file is in place either way.
    Descriptor folder(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) {
        fsync(folder.get());
    }
    return 0;
}

// A save that failed says so: the value is dropped otherwise without a word, and no box can be
// shown from here. The failed file and the system's reason, in one line; the code for the caller.
LONG NotSaved(const std::string& path, int error, DWORD code) {
    std::fprintf(stderr, "tovelix: settings not saved: %s: %s\n", path.c_str(),
                 ErrnoText(error).c_str());
    return ErrorFromErrno(error, code);
}

}  // namespace

std::string RegistryDirectory() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (configHome != nullptr && configHome[0] == '/') {
        base = configHome;
    } else {
        base = HomeDirectory();
        if (base.empty()) {
            return {};
        }
        base += "/.config";
    }
    return base + "/tovelix";
}

std::string RegistryFilePath() {
    const std::string directory = RegistryDirectory();
    return directory.empty() ? std::string() : directory + "/" + kFileName;
}

LONG ReadRegistry(ParsedRegistry* registry) {
    *registry = ParsedRegistry();
    const std::string path = RegistryFilePath();
    if (path.empty()) {
        return ERROR_SUCCESS;
    }
    std::string text;
    const int error = ReadWholeFile(path, &text);
    if (error == kNotRegularFile) {
        // As a damaged file: nothing in it can be read, and the program goes on without it.
        TellNotRegular(path);
        return ERROR_SUCCESS;
    }
    if (error != 0) {
        // The key cannot be opened, so no save even starts (a link that loops, a file that may
        // not be read): this is where the user learns of both, once.
        if (FirstTold(path)) {
            std::fprintf(stderr, "tovelix: settings neither read nor saved: %s: %s\n", path.c_str(),
                         ErrnoText(error).c_str());
        }
        return ErrorFromErrno(error, ERROR_READ_FAULT);
    }
    if (!text.empty()) {
        *registry = ParseRegistryFile(text);
    }
    return ERROR_SUCCESS;
}

LONG UpdateRegistry(const std::function<void(KeyMap&)>& change) {
    const std::string directory = RegistryDirectory();
    if (directory.empty()) {
        std::fprintf(stderr, "tovelix: settings not saved: no home folder to keep them in\n");
        return ERROR_ACCESS_DENIED;
    }
    int error = MakeDirectories(directory);
    if (error != 0) {
        return NotSaved(directory, error, ERROR_WRITE_FAULT);
    }
    const std::string lockPath = directory + "/" + kLockName;
    Descriptor lock(open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (lock.get() < 0) {
        return NotSaved(lockPath, errno, ERROR_WRITE_FAULT);
    }
    const std::string path = directory + "/" + kFileName;
    error = LockWithin(lock.get());
    if (error == EWOULDBLOCK) {
        std::fprintf(stderr, "tovelix: settings not saved: %s is held by another program\n",
                     lockPath.c_str());
        return ERROR_LOCK_VIOLATION;
    }
    if (error != 0) {
        return NotSaved(lockPath, error, ERROR_WRITE_FAULT);
    }
    std::string target;
    error = SaveTarget(path, &target);
    if (error != 0) {
        // A link that loops or leads nowhere.
        return NotSaved(path, error, ERROR_WRITE_FAULT);
    }
    std::string oldText;
    error = ReadWholeFile(target, &oldText);
    if (error == kNotRegularFile) {
        // A link to /dev/null, say: replacing it would replace the device.
        TellNotRegular(path);
        return ERROR_ACCESS_DENIED;
    }
    if (error != 0) {
        return NotSaved(target, error, ERROR_READ_FAULT);
    }
    ParsedRegistry registry = ParseRegistryFile(oldText);
    change(registry.keys);
    const std::string newText = FormatRegistryFile(registry.keys);
    if (newText == oldText) {
        return ERROR_SUCCESS;
    }
    error = ReplaceFile(target, newText);
    if (error == kNotRegularFile) {
        TellNotRegular(target + kNewSuffix);
        return ERROR_ACCESS_DENIED;
    }
    return error == 0 ? ERROR_SUCCESS : NotSaved(target, error, ERROR_WRITE_FAULT);
}

void SetLockWait(int milliseconds) {
    lockWaitMilliseconds = milliseconds;
}

}  // namespace platform::registry
