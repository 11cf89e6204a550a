/*
 * Flushes closed files on a background thread that the first Add starts. Add queues each path once
 * and clears its flushed mark. Run takes the whole queue as one batch, flushes it without the
 * lock, and marks the batch flushed only if that succeeds. Forget, Wait and Stop block on the same
 * condition until the batch in work lets go.
 */
#include "zCJobFlusher.h"

#include <algorithm>
#include <vector>

#include "HostFileSystem.h"

zCJobFlusher::~zCJobFlusher()
{
    Stop();
}

void zCJobFlusher::Add(const std::string& hostPath)
{
    std::lock_guard<std::mutex> guard(lock);
    if (stopping)
        return;
    // A re-added file counts as flushed again only after a later flush.
    flushed.erase(hostPath);
    if (std::find(queue.begin(), queue.end(), hostPath) == queue.end())
        queue.push_back(hostPath);
    if (!thread.joinable())
        thread = std::thread(&zCJobFlusher::Run, this);
    changed.notify_all();
}

void zCJobFlusher::Forget(const std::string& hostPath)
{
    std::unique_lock<std::mutex> guard(lock);
    queue.erase(std::remove(queue.begin(), queue.end(), hostPath), queue.end());
    // The batch under way holds this file open, so this waits until it ends.
    changed.wait(guard, [&] { return std::find(current.begin(), current.end(), hostPath) == current.end(); });
    flushed.erase(hostPath);
}

void zCJobFlusher::Wait()
{
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return queue.empty() && current.empty(); });
}

void zCJobFlusher::Stop()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
        queue.clear();
        changed.notify_all();
    }
    if (thread.joinable())
        thread.join();
}

bool zCJobFlusher::Flushed(const std::string& hostPath) const
{
    std::lock_guard<std::mutex> guard(lock);
    return flushed.count(hostPath) != 0;
}

void zCJobFlusher::Run()
{
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        changed.wait(guard, [&] { return stopping || !queue.empty(); });
        if (stopping)
            return;
        // Files added during this flush form the next batch.
        current.assign(queue.begin(), queue.end());
        queue.clear();
        guard.unlock();
        std::string failed;
        // A failure is the end's to meet again, and to say: the batch just stays unflushed.
        const bool done = HostFlushFiles(current, failed);
        guard.lock();
        // On failure the files stay unflushed, yet Wait still returns.
        if (done)
            flushed.insert(current.begin(), current.end());
        current.clear();
        changed.notify_all();
    }
}
