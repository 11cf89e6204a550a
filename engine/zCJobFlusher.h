// Puts the bytes of a job's finished files on the disk on a thread of its own while the job
// goes on, so that its end waits only for what is left: the end must flush every new file
// before it takes a place, and a job that computes as it writes leaves the disk idle meanwhile.
// What the job closed while a flush was under way goes in one batch after it, which the disk
// takes as one stream.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

class zCJobFlusher {
public:
    zCJobFlusher() = default;
    // Stops as Stop does.
    ~zCJobFlusher();
    zCJobFlusher(const zCJobFlusher&) = delete;
    zCJobFlusher& operator=(const zCJobFlusher&) = delete;

    // A file the job has closed and will not write again unless it opens it anew.
    void Add(const std::string& hostPath);
    // The job opens the file to write, or removes it: taken out of the queue, and no longer
    // counted as flushed; a flush of it under way is waited for (it holds the file open).
    void Forget(const std::string& hostPath);
    // Waits until every file added is flushed or has failed to be.
    void Wait();
    // What waits is left; a flush under way is waited for. Nothing is flushed after.
    void Stop();
    // Whether the file was flushed since it was last added, and not forgotten since.
    bool Flushed(const std::string& hostPath) const;

private:
    void Run();

    mutable std::mutex lock;
    std::condition_variable changed;
    std::deque<std::string> queue;
    std::unordered_set<std::string> flushed;
    std::vector<std::string> current;  // being flushed
    bool stopping = false;
    std::thread thread;  // started with the first file
};
