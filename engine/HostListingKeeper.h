// Folder listings kept while a job looks up many files in one tree.
//
// While a keeper lives on a thread, HostListDirectory answers that thread from the
// listing it made of a folder before. Every change this process makes through the
// host functions (a file created, replaced, renamed or removed, a folder made or
// removed) drops the kept listing of its folder, so a file the job itself makes is
// found at once. A change made by another program meanwhile is seen only once the
// last keeper has ended: keep one for the length of a job, not of a session.
#pragma once

#include <string>
#include <vector>

#include "HostFileSystem.h"

class zCHostListingKeeper {
public:
    zCHostListingKeeper();
    // The last keeper of the process drops every kept listing.
    ~zCHostListingKeeper();
    zCHostListingKeeper(const zCHostListingKeeper&) = delete;
    zCHostListingKeeper& operator=(const zCHostListingKeeper&) = delete;
};

// The listing kept for the folder, for a thread with a keeper; false otherwise.
bool HostFindKeptListing(const std::string& hostDir, std::vector<zTHostDirEntry>& entries);
// Kept for a thread with a keeper; only folders spelled from the root are kept.
void HostKeepListing(const std::string& hostDir, const std::vector<zTHostDirEntry>& entries);
// Drops the listing of the folder that holds the path, or every listing when the path
// does not name that folder plainly (relative, "." or ".." in it).
void HostForgetListingOf(const std::string& changedHostPath);
void HostForgetListings();
