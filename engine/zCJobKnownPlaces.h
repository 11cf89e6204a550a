// The program's list of the places its jobs write in.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

// The places the program's jobs write in, learned from each job, and the tags of the names a
// start said and left: one file beside the program's records, kept for as long as it is used.
// Where a job's record and its file of places are both lost, a start still knows where to look
// for the names the job left; what a start said of names whose record is gone is not said by every
// start after it, so neither such a tag nor a place where its names wait is forgotten while they
// are there; nor is a record that waits for a folder out of reach said at each start (its tag kept
// among them, marked). Bounded: beyond the most places it keeps, one goes unless a record or names
// said that wait there tie it. Written beside and put in its place whole, on the disk, each time it
// changes, read and written by one instance of the program at a time: a list that cannot be written
// leaves the one there as it was. Little-endian: the magic
// 'TVJK', a count and that many places (strings: a 32-bit length and the bytes), a count and that
// many tags, and a checksum of all before it.
struct zTKnownPlaceLook {
    std::string place;
    bool seen = false;  // looked through: tags are those of the job's names there
    bool recorded = false;  // a record names it (one that waits for it to come back among them)
    std::unordered_set<std::string> tags;
};

class zCJobKnownPlaces {
public:
    // Where the list is kept; empty: none is, and nothing is learned.
    static void SetPath(const std::string& hostPath);
    // Adds the folder a job writes in; the list is written when the place is new to it. A list that
    // cannot be written costs no job anything. A place is the folder, not its spelling: a second
    // spelling of a known folder (a link to it, "sub/..", another drive letter) is no new place.
    static void Learn(const std::string& place);
    // Each folder once, under the first spelling the list holds of it.
    static std::vector<std::string> Places();
    // The tags of names whose record is gone that were said and left.
    static bool WasSaid(const std::string& tag);
    static void NoteSaid(const std::vector<std::string>& tags);
    // At the program's start, which looked at every record: the tags of the records that wait for
    // a folder out of reach. Which of them were not said yet; only these stay said, so that one
    // settled since, and out of reach again later, is said again. A record held (a job of another
    // instance that runs) keeps its own.
    static std::vector<std::string> WaitingNotSaid(const std::vector<std::string>& waiting,
                                                   const std::unordered_set<std::string>& held);
    // After a look through every place, what it found in each: beyond the most, forgets the oldest
    // places nothing ties, and the tags said whose names are nowhere, while no place that stays is
    // out of reach.
    static void Keep(const std::vector<zTKnownPlaceLook>& looks);
    // At the program's start: removes what writes of the list a kill cut short left beside it (where
    // the kill left no list, a whole one of them takes its place); never one another instance
    // writes now.
    static void RemoveLeftWrites();
    // What a list's bytes hold; false when they are no list or are damaged.
    static bool Parse(const std::string& bytes, std::vector<std::string>& places, std::vector<std::string>& tags);
};
