#include "session/autosave_writer.h"

#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "session/autosave_files.h"

namespace {

constexpr int WORKER_NICENESS = 10;

// Everything the two threads share, under one mutex.
struct Writer {
    std::mutex mutex;
    std::condition_variable changed;
    std::thread thread;
    bool stopping = false;
    // A job was handed over and is not finished yet.
    bool busy = false;
    bool jobWaiting = false;
    std::string jobPath;
    // The job's contents, and once it is written the spare buffers.
    SessionContents contents;
    // contents holds the buffers of a finished job.
    bool returned = false;
    int outcome = 0;
    // The program's autosave and the descriptor holding its lock.
    std::string path;
    int fd = -1;

    ~Writer();
};

// Waits until no write is going on and ends the thread.
void stopThread(Writer& w)
{
    {
        std::unique_lock<std::mutex> lock(w.mutex);
        w.changed.wait(lock, [&w] { return !w.busy; });
        w.stopping = true;
    }
    w.changed.notify_all();
    if (w.thread.joinable())
        w.thread.join();
    w.stopping = false;
}

// The process's end waits for the worker too: a thread still running when
// its object goes would abort the process.
Writer::~Writer()
{
    stopThread(*this);
}

Writer& writer()
{
    static Writer w;
    return w;
}

void writeJobs(Writer& w)
{
    // Compressing a large work takes a while: the program's thread, which
    // the operator is waiting on, keeps the processor when both want it.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), WORKER_NICENESS);
    std::unique_lock<std::mutex> lock(w.mutex);
    for (;;) {
        w.changed.wait(lock, [&w] { return w.stopping || w.jobWaiting; });
        if (!w.jobWaiting)
            return;
        w.jobWaiting = false;
        SessionContents contents = std::move(w.contents);
        std::string path = w.jobPath;
        lock.unlock();
        std::string bytes;
        int fd = encodeSession(contents, bytes) < 0 ? AUTOSAVE_CANNOT_WRITE : writeLockedFile(path, bytes);
        lock.lock();
        if (fd >= 0) {
            // The rename has put the new file, locked by fd, in place of the
            // one the old descriptor held.
            releaseAutosaveFile(w.fd);
            w.fd = fd;
            w.path = path;
        } else {
            w.outcome = fd;
        }
        w.contents = std::move(contents);
        w.returned = true;
        w.busy = false;
        w.changed.notify_all();
    }
}

} // namespace

int startAutosaveWrite(const std::string& path, SessionContents&& contents)
{
    Writer& w = writer();
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        if (w.busy)
            return AUTOSAVE_BUSY;
        w.busy = true;
        w.jobWaiting = true;
        w.jobPath = path;
        w.contents = std::move(contents);
        w.returned = false;
        if (!w.thread.joinable())
            w.thread = std::thread(writeJobs, std::ref(w));
    }
    w.changed.notify_all();
    return 0;
}

bool autosaveWriteBusy()
{
    Writer& w = writer();
    std::lock_guard<std::mutex> lock(w.mutex);
    return w.busy;
}

void waitForAutosaveWrite()
{
    Writer& w = writer();
    std::unique_lock<std::mutex> lock(w.mutex);
    w.changed.wait(lock, [&w] { return !w.busy; });
}

int takeAutosaveOutcome(SessionContents& spare)
{
    Writer& w = writer();
    std::unique_lock<std::mutex> lock(w.mutex);
    w.changed.wait(lock, [&w] { return !w.busy; });
    if (w.returned) {
        spare = std::move(w.contents);
        w.contents = SessionContents{};
        w.returned = false;
    }
    int outcome = w.outcome;
    w.outcome = 0;
    return outcome;
}

std::string programAutosavePath()
{
    Writer& w = writer();
    std::lock_guard<std::mutex> lock(w.mutex);
    return w.path;
}

void removeProgramAutosave()
{
    Writer& w = writer();
    std::unique_lock<std::mutex> lock(w.mutex);
    w.changed.wait(lock, [&w] { return !w.busy; });
    if (w.fd >= 0)
        deleteAutosaveFile(w.path, w.fd);
    w.fd = -1;
    w.path.clear();
    w.outcome = 0;
}

void adoptAutosave(const std::string& path, int fd)
{
    Writer& w = writer();
    std::unique_lock<std::mutex> lock(w.mutex);
    w.changed.wait(lock, [&w] { return !w.busy; });
    if (w.fd >= 0)
        deleteAutosaveFile(w.path, w.fd);
    w.fd = fd;
    w.path = path;
}

void stopAutosaveWriter()
{
    stopThread(writer());
}
