// Puts the bytes of a job's larger files on the disk while the job goes on, one file at a time
// on a thread of its own, so that the job's end has only the rest to flush. A large file's
// flush is mostly its bytes, which the disk can take while the job works; a small one's is the
// file system's commit, which flushes made side by side at the end share. Not on Windows
// (IsWorthIt says why).
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>

class zCJobFlusher {
public:
    zCJobFlusher() = default;
    // Stops.
    ~zCJobFlusher();
    zCJobFlusher(const zCJobFlusher&) = delete;
    zCJobFlusher& operator=(const zCJobFlusher&) = delete;

    // Whether a file of this many bytes is worth flushing while the job goes on.
    static bool IsWorthIt(long long size);
    // Flushes the file (host path) soon, on the flusher's thread.
    void Add(const std::string& hostPath);
    // Waits for every file added; the ones now on the disk, as added.
    std::unordered_set<std::string> Finish();
    // The file is not flushed from now on (it is about to go): taken from the queue, or waited
    // for when in hand, as an open file cannot be removed on Windows.
    void Withdraw(const std::string& hostPath);
    // Finishes the file in hand and flushes no more.
    void Stop();

private:
    void Run();

    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::string> queue;
    std::unordered_set<std::string> flushed;
    std::string inHand;
    bool busy = false;
    bool stopping = false;
    std::thread worker;
};
