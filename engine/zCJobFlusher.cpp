#include "zCJobFlusher.h"

#include <algorithm>
#include <vector>

#include "HostFileSystem.h"

namespace {
// Above this a file's bytes, not the file system's commit, make most of its flush: a decompiled
// script's, not a compiled animation's.
const long long kWorthFlushingEarly = 16 * 1024;
} // namespace

zCJobFlusher::~zCJobFlusher()
{
    Stop();
}

void zCJobFlusher::Stop()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
        queue.clear();
    }
    wake.notify_all();
    if (worker.joinable())
        worker.join();
}

bool zCJobFlusher::IsWorthIt(long long size)
{
#ifdef _WIN32
    // Under Wine the flusher's opens and flushes wait on its server and on the disk's commits
    // with the job's own file operations: measured, the job took longer than its end saved.
    (void)size;
    return false;
#else
    return size >= kWorthFlushingEarly;
#endif
}

void zCJobFlusher::Add(const std::string& hostPath)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        if (stopping)
            return;
        queue.push_back(hostPath);
        if (!worker.joinable())
            worker = std::thread([this] { Run(); });
    }
    wake.notify_all();
}

std::unordered_set<std::string> zCJobFlusher::Finish()
{
    std::unique_lock<std::mutex> guard(lock);
    wake.wait(guard, [this] { return (queue.empty() || stopping) && !busy; });
    return flushed;
}

void zCJobFlusher::Withdraw(const std::string& hostPath)
{
    std::unique_lock<std::mutex> guard(lock);
    queue.erase(std::remove(queue.begin(), queue.end(), hostPath), queue.end());
    wake.wait(guard, [&] { return !busy || inHand != hostPath; });
    flushed.erase(hostPath);
}

void zCJobFlusher::Run()
{
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        wake.wait(guard, [this] { return stopping || !queue.empty(); });
        if (stopping)
            return;
        const std::string path = queue.front();
        queue.pop_front();
        busy = true;
        inHand = path;
        guard.unlock();
        std::string failed;
        // One that fails is flushed again at the end, which says why if it fails there too.
        const bool done = HostFlushFiles({path}, failed);
        guard.lock();
        busy = false;
        inHand.clear();
        if (done)
            flushed.insert(path);
        wake.notify_all();
    }
}
