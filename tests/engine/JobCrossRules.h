// What a crossed fault of a job's end must leave, shared by the drivers that cross them (natively,
// and under Windows with real links, holds and a second instance): the job's files, the damages
// done to its record, and the rules checked against the disk and the lines of the starts after.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "FileSandbox.h"
#include "zCJobRecord.h"

namespace JobCross {

using Tree = std::map<std::string, std::string>;

// A file of the job: what it held before, and what the job leaves there (none: no file).
struct Target {
    const char* path;
    std::optional<std::string> older;
    std::optional<std::string> made;
};

inline const std::string kNewLinked = "new linked, longer than before";

// linked.dat is a second name of game/linked.dat: written in place.
inline const std::vector<Target> kTargets = {
    {"a.d", std::string("older a"), std::string("new a")},
    {"b.d", std::string("older b"), std::string("new b")},
    {"linked.dat", std::string("older linked"), kNewLinked},
    {"game/linked.dat", std::string("older linked"), kNewLinked},
    {"New/c.d", std::nullopt, std::string("new c")},
    {"gone.d", std::string("gone"), std::nullopt},
};

// The files a job is run over: its targets as they were, and beside them files that are not its.
inline Tree BeforeTree()
{
    return {{"a.d", "older a"},
            {"b.d", "older b"},
            {"gone.d", "gone"},
            {"x.d", "older x"},
            {"keep.d", "not the job's"},
            {"other.d.~0badf00d.tmp", "not the job's either"},
            {"game/", ""},
            {"game/linked.dat", "older linked"},
            {"linked.dat", "older linked"}};
}

// The same once the job's end is made.
inline Tree EndedTree()
{
    Tree tree = BeforeTree();
    tree["a.d"] = "new a";
    tree["b.d"] = "new b";
    tree["New/"];
    tree["New/c.d"] = "new c";
    tree["linked.dat"] = tree["game/linked.dat"] = kNewLinked;
    tree.erase("gone.d");
    return tree;
}

// The record's files as the kill left them: the record, its copy, the file of places.
struct RecordFiles {
    std::optional<std::string> record;
    std::optional<std::string> copy;
    std::optional<std::string> places;
};

// Where each item of a record's bytes starts, after its header, with its tag and its size.
struct Item {
    std::size_t at;
    char tag;
    std::size_t size;
};

inline std::vector<Item> Items(const std::string& bytes)
{
    std::vector<Item> items;
    for (std::size_t at = 12; at + 9 <= bytes.size();) {
        const std::size_t length = static_cast<unsigned char>(bytes[at + 1]) |
                                   static_cast<unsigned char>(bytes[at + 2]) << 8 |
                                   static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 3])) << 16;
        if (at + 9 + length > bytes.size())
            break;
        items.push_back({at, bytes[at], 9 + length});
        at += 9 + length;
    }
    return items;
}

// What is done to one of the record's files; false when it has nothing of the kind.
using Harm = std::function<bool(std::optional<std::string>& file)>;

inline bool Whole(std::optional<std::string>&) { return true; }
inline bool FlipLastItem(std::optional<std::string>& file)
{
    if (!file)
        return false;
    const std::vector<Item> items = Items(*file);
    if (items.empty())
        return false;
    (*file)[items.back().at + 5] = static_cast<char>((*file)[items.back().at + 5] ^ 0x55);
    return true;
}
inline bool CutBeforeLastItem(std::optional<std::string>& file)
{
    if (!file)
        return false;
    const std::vector<Item> items = Items(*file);
    if (items.empty())
        return false;
    file->resize(items.back().at);
    return true;
}
inline bool CutInLastItem(std::optional<std::string>& file)
{
    if (!file)
        return false;
    const std::vector<Item> items = Items(*file);
    if (items.empty())
        return false;
    file->resize(items.back().at + items.back().size / 2);
    return true;
}
inline bool CutBeforeEnd(std::optional<std::string>& file)
{
    if (!file)
        return false;
    for (const Item& item : Items(*file)) {
        if (item.tag == 'E') {
            file->resize(item.at);
            return true;
        }
    }
    return false;
}
// A file that is not there is emptied or lost as it is.
inline bool Empty(std::optional<std::string>& file)
{
    if (file)
        file->clear();
    return true;
}
inline bool Lose(std::optional<std::string>& file)
{
    file.reset();
    return true;
}

struct Damage {
    const char* what;
    Harm record;
    Harm copy;
    Harm places;
};

inline const std::vector<Damage> kDamages = {
    {"whole", Whole, Whole, Whole},
    {"a byte of the record's last item changed", FlipLastItem, Whole, Whole},
    {"the record cut at its last item's start", CutBeforeLastItem, Whole, Whole},
    {"the record cut in its last item", CutInLastItem, Whole, Whole},
    {"the record cut where its end begins", CutBeforeEnd, Whole, Whole},
    {"a byte of the copy's last item changed", Whole, FlipLastItem, Whole},
    {"the copy cut at its last item's start", Whole, CutBeforeLastItem, Whole},
    {"the copy cut in its last item", Whole, CutInLastItem, Whole},
    {"the record cut where its end begins, the copy emptied", CutBeforeEnd, Empty, Whole},
    {"both emptied", Empty, Empty, Whole},
    {"both lost", Lose, Lose, Whole},
    {"both emptied, the file of places lost", Empty, Empty, Lose},
    {"all three lost", Lose, Lose, Lose},
};

// Harms the record files by the first of the damages (indexes into kDamages) that applies to
// them (a cut needs the item it cuts at); which one, or none.
inline std::optional<std::size_t> DamageFirstThatApplies(const std::vector<std::size_t>& damages, RecordFiles& files)
{
    for (const std::size_t d : damages) {
        RecordFiles harmed = files;
        const Damage& damage = kDamages[d];
        if (damage.record(harmed.record) && damage.copy(harmed.copy) && damage.places(harmed.places)) {
            files = harmed;
            return d;
        }
    }
    return std::nullopt;
}

// A crossing's fault: the rule broken and what shows it.
struct Fault {
    std::string rule;
    std::string detail;
};

// The rules' names, as the report and the table of known faults spell them.
inline const char kUserBytesLost[] = "a byte the user or a later job wrote is lost";
inline const char kOlderLost[] = "an older file is neither in its target nor named where it waits";
inline const char kMixtureUnsaid[] = "a mixture is left unsaid";
inline const char kLineUntrue[] = "a line is not true of the disk after it";
inline const char kSaidAgain[] =
    "a start says again what the one before said (but of a record that stays as it was), or the last start says or "
    "changes anything new";
inline const char kRecordGrew[] = "the record files grew";
inline const char kLeftUnnamed[] = "something of the job is left beside, unnamed";
inline const char kSilentChange[] = "a start changes the disk and says nothing";
inline const char kLaterJobFailed[] = "a later job over files no one holds fails";
inline const char kOthersTouched[] = "a file that is not the job's changed";
inline const char kWaitUnsaid[] = "a record that waits for a folder out of reach is not said";

// Crossings known to fail today, by the rule they break, the record's damage (as named; "" any) and
// what came after (a part of its name; "" any), whatever the kill: a crossing's fault that matches
// one is reported, not failed. Emptied as the recovery is mended.
struct KnownFault {
    const char* rule;
    const char* damage;
    const char* after;
};

// Whether a crossing's fault is in a driver's table of known ones.
inline bool IsKnown(const std::vector<KnownFault>& table, const std::string& rule, const std::string& damage,
                    const std::string& after)
{
    return std::any_of(table.begin(), table.end(), [&](const KnownFault& known) {
        return rule == known.rule && (*known.damage == 0 || damage == known.damage) &&
               after.find(known.after) != std::string::npos;
    });
}

// Tells a crossing's faults: each once (a fault seen at one start is not told again for the
// next), into the report when one is open, and as a test failure unless the table knows it. How
// many were known.
inline int TellFaults(const std::vector<Fault>& faults, const std::vector<KnownFault>& table,
                      const std::string& damage, const std::string& after, const std::string& what,
                      const std::string& story, std::ofstream& report)
{
    int known = 0;
    std::set<std::string> told;
    for (const Fault& fault : faults) {
        const std::size_t colon = fault.detail.find(": ");
        if (!told.insert(fault.rule + fault.detail.substr(colon == std::string::npos ? 0 : colon)).second)
            continue;
        const bool isKnown = IsKnown(table, fault.rule, damage, after);
        known += isKnown ? 1 : 0;
        if (report.is_open())
            report << (isKnown ? "known\t" : "new\t") << fault.rule << "\t" << what << "\t" << fault.detail << "\t"
                   << story << "\n";
        if (!isKnown)
            ADD_FAILURE() << what << "\n" << fault.rule << ": " << fault.detail << "\n" << story;
    }
    return known;
}

// A line's paths in quotes.
inline std::vector<std::string> Quoted(const std::string& line)
{
    std::vector<std::string> paths;
    // A host path: from the root, or from a drive's.
    static const std::regex quoted("['\"]((?:/|[A-Za-z]:\\\\)[^'\"]*)['\"]");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), quoted); it != std::sregex_iterator(); ++it)
        paths.push_back((*it)[1].str());
    return paths;
}

// The paths in quotes of every line.
inline std::vector<std::string> Quoted(const std::vector<std::string>& lines)
{
    std::vector<std::string> paths;
    for (const std::string& line : lines) {
        const std::vector<std::string> inLine = Quoted(line);
        paths.insert(paths.end(), inLine.begin(), inLine.end());
    }
    return paths;
}

// The same, as the trees name them.
inline std::vector<std::string> Relative(const std::string& line,
                                         const std::function<std::string(const std::string&)>& relative)
{
    std::vector<std::string> paths;
    for (const std::string& path : Quoted(line))
        paths.push_back(relative(path));
    return paths;
}

inline bool IsScratchName(const std::string& path)
{
    // A tag of an earlier version's five digits or a wide one, then three of the file's.
    static const std::regex scratch(R"(.*\.~([0-9a-fA-F]{8}|[0-9a-fA-F]{19})\.(tmp|new)$)");
    return std::regex_match(path, scratch);
}

inline const Target* TargetOf(const std::string& path)
{
    for (const Target& target : kTargets) {
        if (path == target.path)
            return &target;
    }
    return nullptr;
}

inline bool Holds(const Tree& tree, const std::string& path, const std::optional<std::string>& bytes)
{
    const auto found = tree.find(path);
    if (!bytes)
        return found == tree.end();
    return found != tree.end() && found->second == *bytes;
}

// The record's files, by their kind, those of another instance's job (skip) left out; false when
// the record folder holds other than one job's.
inline bool ReadRecord(const FileSandbox& records, RecordFiles& files, std::string& stem,
                       const std::set<std::string>& skip = {})
{
    for (const std::string& name : records.Names("")) {
        if (skip.count(name))
            continue;
        std::string recordName;
        if (zCJobRecord::IsRecordName(name)) {
            files.record = records.Read(name);
            recordName = name;
        } else if (zCJobRecord::IsCopyName(name, recordName)) {
            files.copy = records.Read(name);
        } else if (zCJobRecord::IsPlacesName(name, recordName)) {
            files.places = records.Read(name);
        } else {
            return false;
        }
        if (!stem.empty() && stem != recordName)
            return false;
        stem = recordName;
    }
    return true;
}

inline void WriteRecord(const FileSandbox& records, const RecordFiles& files, const std::string& stem)
{
    const std::string recordPath = records.Native(stem);
    const std::pair<const std::optional<std::string>*, std::string> all[] = {
        {&files.record, recordPath},
        {&files.copy, zCJobRecord::CopyPathOf(recordPath)},
        {&files.places, zCJobRecord::PlacesPathOf(recordPath)}};
    for (const auto& file : all) {
        std::filesystem::remove(file.second);
        if (*file.first) {
            std::ofstream out(file.second, std::ios::binary);
            out.write((*file.first)->data(), static_cast<std::streamsize>((*file.first)->size()));
        }
    }
}

inline std::uintmax_t RecordBytes(const FileSandbox& records)
{
    std::uintmax_t size = 0;
    for (const std::string& name : records.Names(""))
        size += std::filesystem::file_size(records.Path(name));
    return size;
}

// A start after the kill: its lines, the disk before and after it, the record's bytes before and
// after it, and whether a file was held through it.
struct Start {
    std::string what;
    std::vector<std::string> lines;
    Tree before;
    Tree after;
    std::uintmax_t recordBefore = 0;
    std::uintmax_t recordAfter = 0;
    bool held = false;
    // The project folder was out of reach through it: it could tell nothing of what was there.
    bool away = false;
    // Names that are one file after it (a target and its second name): a line that names one
    // names the file.
    std::vector<std::set<std::string>> oneFile;
};

// What came between the kill and the starts, as the rules need it.
struct Meanwhile {
    bool saved = false;        // a save from outside
    bool laterJob = false;     // a later job, which ended before the second start
    bool instance = false;     // another instance's job, which wrote before the first start
    // Path -> bytes written since the kill by the user or a later job, and whether the path held
    // its older file just before.
    std::map<std::string, std::pair<std::string, bool>> written;
    // The other instance's own names while it runs: through the start before whileOtherRuns.
    std::set<std::string> otherFiles;
    std::size_t whileOtherRuns = 0;
    // The record's files that were damaged, as relative() gives them.
    std::set<std::string> damagedFiles;
    // What the record folder holds after the last start.
    std::uintmax_t recordBytes = 0;
    // A later job killed before its end: the files it wrote, each of which keeps the bytes it had
    // before; the start after it tells of that job's end too.
    std::vector<std::string> laterKilled;
    // The user's files named like a job's beside its targets, that no job made (a folder ends in
    // "/"): kept byte for byte, and no line tells them as a job's but one that says it cannot tell.
    Tree userFiles;
    // Nothing readable left of the record and its file of places lost (the record lost or emptied):
    // nothing tells a later job's start where the job wrote, and only the program's start looks for
    // its names, so what is left unsaid is the program's start's to say.
    bool recordGone = false;
    // The kill fell in the job's end: a line may not say it was interrupted before it.
    bool endBegun = false;
};

// Checks each start against what must always hold; relative() gives a path a line quotes as the
// trees name it. The faults, and each start's lines in story.
inline std::vector<Fault> CheckStarts(const std::vector<Start>& starts, const Meanwhile& meanwhile,
                                      const std::function<std::string(const std::string&)>& relative,
                                      std::string& story)
{
    std::vector<Fault> faults;
    const auto fault = [&faults](const char* rule, const std::string& detail) { faults.push_back({rule, detail}); };
    const auto& written = meanwhile.written;
    const auto& otherFiles = meanwhile.otherFiles;
    const std::size_t whileOtherRuns = meanwhile.whileOtherRuns;
    const auto& damagedFiles = meanwhile.damagedFiles;

    // What every line said so far, for what waits where: the paths each names (as the trees name
    // them), and whether it names folders for the job's files in them.
    struct Said {
        std::vector<std::string> paths;
        bool endFolder = false;
        bool waitingFiles = false;
        // An end folder of a job whose record is gone: the files of its files' names beside it
        // are named too, as ones that may hold the job's new bytes.
        bool lostEnd = false;
        // Folders said to hold what the job made that no name tells: everything in them.
        bool anyInside = false;
    };
    std::vector<Said> saidSoFar;
    Tree before = BeforeTree();
    Tree ended = EndedTree();
    for (const auto& file : meanwhile.userFiles) {
        before.insert(file);
        ended.insert(file);
    }
    const auto isUsers = [&meanwhile](const std::string& path) {
        return meanwhile.userFiles.count(path) != 0 || meanwhile.userFiles.count(path + "/") != 0;
    };
    for (std::size_t s = 0; s < starts.size(); ++s) {
        const Start& one = starts[s];
        const Tree& tree = one.after;
        const std::string at = one.what + ": ";
        for (const std::string& line : one.lines)
            saidSoFar.push_back({Relative(line, relative),
                                 line.find("older file(s) of th") != std::string::npos ||
                                     line.find("may thus be the new ones and some the older") != std::string::npos,
                                 line.find("named as a job's waiting files") != std::string::npos,
                                 line.find("of a job whose record is gone") != std::string::npos,
                                 line.find("cannot be told from other files in") != std::string::npos});
        // Written over by the user or a later job: kept, under every name.
        const bool laterJobWrote = (meanwhile.laterJob && s > 0) || meanwhile.instance;
        for (const auto& file : written) {
            if ((meanwhile.saved || laterJobWrote) && !Holds(tree, file.first, file.second.first))
                fault(kUserBytesLost, at + "'" + file.first + "' holds " +
                                          (tree.count(file.first) ? "'" + tree.at(file.first) + "'" : "nothing") +
                                          ", not '" + file.second.first + "'");
        }
        const auto isWritten = [&](const std::string& path) {
            return (meanwhile.saved || laterJobWrote) && written.count(path) != 0;
        };
        // A file written over while it held its older file is not the job's to speak of: the job
        // left it older.
        const auto savedOverOlder = [&](const std::string& path) {
            return isWritten(path) && written.at(path).second;
        };
        // Files that are not the job's stay as they are.
        std::vector<std::string> others = {"keep.d", "other.d.~0badf00d.tmp", "x.d"};
        for (const auto& file : meanwhile.userFiles)
            others.push_back(file.first);
        for (const std::string& path : others) {
            if (!isWritten(path) && !Holds(tree, path, before.at(path)))
                fault(kOthersTouched, at + "'" + path + "'");
        }
        // The job's files: older, new, or neither.
        int older = 0, made = 0;
        std::vector<std::string> holdingNew, neither;
        for (const Target& target : kTargets) {
            if (isWritten(target.path))
                continue;
            if (Holds(tree, target.path, target.older)) {
                ++older;
            } else if (Holds(tree, target.path, target.made)) {
                ++made;
                holdingNew.push_back(target.path);
            } else {
                neither.push_back(target.path);
            }
        }
        const bool allNew = older == 0 && neither.empty() && made > 0;
        const bool allOlder = made == 0 && neither.empty();
        const auto namedAs = [&](const std::string& path) {
            for (const Said& said : saidSoFar) {
                for (const std::string& quoted : said.paths) {
                    if (quoted == path)
                        return true;
                    // A folder said to hold the job's files names them.
                    // What the job put where there was nothing: its new files and folders.
                    const bool madeWhereNone = (ended.count(path) || ended.count(path + "/")) &&
                                               !before.count(path) && !before.count(path + "/");
                    const bool holdsFiles = said.endFolder || (said.anyInside && madeWhereNone) ||
                                            (said.waitingFiles && IsScratchName(path));
                    // The folder of the job's files is "." to the trees.
                    if (holdsFiles && (quoted == "." || path.compare(0, quoted.size() + 1, quoted + "/") == 0))
                        return true;
                    const std::size_t slash = quoted.rfind('/');
                    const std::string beside = slash == std::string::npos ? std::string() : quoted.substr(0, slash + 1);
                    if (said.lostEnd && path.compare(0, beside.size(), beside) == 0 &&
                        path.find('/', beside.size()) == std::string::npos &&
                        tree.count(quoted + "/" + path.substr(beside.size())))
                        return true;
                }
            }
            return false;
        };
        const auto named = [&](const std::string& path) {
            for (const std::set<std::string>& names : one.oneFile) {
                if (names.count(path))
                    return std::any_of(names.begin(), names.end(), namedAs);
            }
            return namedAs(path);
        };
        const bool unlooked = (meanwhile.recordGone && one.what == "the later job's start") || one.away;
        // Every older file in its target or named where it waits.
        if (!allNew && !unlooked) {
            for (const Target& target : kTargets) {
                if (!target.older || Holds(tree, target.path, target.older))
                    continue;
                if (savedOverOlder(target.path))
                    continue;
                bool waits = false;
                for (const auto& file : tree) {
                    if (file.second == *target.older && file.first != target.path && !before.count(file.first) &&
                        named(file.first))
                        waits = true;
                }
                if (!waits)
                    fault(kOlderLost, at + "the older file of '" + target.path + "'");
            }
        }
        // A mixture is said: each file holding new bytes beside older ones is named.
        const bool undecided = std::any_of(one.lines.begin(), one.lines.end(), [](const std::string& line) {
            return line.find("cannot be read from its damaged record") != std::string::npos;
        });
        if (older > 0 && made > 0 && !undecided && !unlooked) {
            for (const std::string& path : holdingNew) {
                if (!named(path))
                    fault(kMixtureUnsaid, at + "'" + path + "' holds the new bytes, unnamed, beside older files");
            }
        }
        // Nothing of the job beside what is named.
        for (const auto& file : tree) {
            const std::string& path = file.first;
            if (isWritten(path) || (!allNew && before.count(path)) || (!allOlder && ended.count(path)) ||
                (s < whileOtherRuns && otherFiles.count(path)))
                continue;
            bool isNamed = named(path.back() == '/' ? path.substr(0, path.size() - 1) : path);
            if (!isNamed && path.back() == '/') {
                for (const auto& inside : tree) {
                    if (inside.first != path && inside.first.compare(0, path.size(), path) == 0 &&
                        named(inside.first))
                        isNamed = true;
                }
            }
            if (!isNamed && !unlooked)
                fault(kLeftUnnamed, at + "'" + path + "'");
        }
        if (one.recordAfter > one.recordBefore)
            fault(kRecordGrew, at + std::to_string(one.recordBefore) + " -> " + std::to_string(one.recordAfter) +
                                   " bytes");
        if (one.lines.empty() && one.after != one.before)
            fault(kSilentChange, at + FileSandbox::Differences(one.before, one.after));
        // A record left as it was by a start that could not reach the project folder waits for it:
        // the first such start says so. Another instance's record while its job runs is its own.
        const auto saysWait = [](const std::string& line) {
            return line.find("its record waits until that folder can be reached again") != std::string::npos;
        };
        const bool otherRuns = meanwhile.instance && s < whileOtherRuns;
        const bool waitSaid = std::any_of(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(s) + 1,
                                          [&saysWait](const Start& start) {
                                              return std::any_of(start.lines.begin(), start.lines.end(), saysWait);
                                          });
        if (one.away && one.recordBefore > 0 && one.recordAfter == one.recordBefore && !meanwhile.recordGone &&
            !otherRuns && !waitSaid)
            fault(kWaitUnsaid, at + std::to_string(one.recordBefore) + " bytes of records left unsaid");
        // A start after another with the same holds says nothing again: what waits is said once. A
        // later job killed between them left an end of its own to tell of, maybe in the same words:
        // a line that names nothing but its folder and the later job's files. A record that stays as
        // it was, nothing changed, is told again to the new session a program's start begins.
        // A start that could not reach the project folder told nothing of it: the one after it tells.
        std::size_t looked = s;
        while (looked > 0 && starts[looked - 1].away)
            --looked;
        const bool laterEndBetween = !meanwhile.laterKilled.empty() && looked > 0 &&
                                     starts[looked - 1].what == "the later job's start";
        const auto ofLaterFiles = [&](const std::string& line) {
            const std::vector<std::string> paths = Relative(line, relative);
            return laterEndBetween && std::all_of(paths.begin(), paths.end(), [&](const std::string& path) {
                       return path == "." || std::any_of(meanwhile.laterKilled.begin(), meanwhile.laterKilled.end(),
                                                         [&path](const std::string& file) {
                                                             return path == file || path.rfind(file + ".~", 0) == 0;
                                                         });
                   });
        };
        const bool remindsOfRecord = one.recordBefore > 0 && one.recordAfter == one.recordBefore;
        if (s > 0 && s + 1 < starts.size() && starts[s - 1].held == one.held && !remindsOfRecord) {
            for (const std::string& line : one.lines) {
                const std::vector<std::string>& previous = starts[s - 1].lines;
                if (std::find(previous.begin(), previous.end(), line) != previous.end() &&
                    line.find("cannot be read from its damaged record") == std::string::npos && !ofLaterFiles(line))
                    fault(kSaidAgain, at + "again: " + line);
            }
        }
        // The last start: nothing new, nothing changed.
        if (s + 1 == starts.size() && s > 0 && starts[s - 1].what != "the later job's start") {
            const Start& previous = starts[s - 1];
            for (const std::string& line : one.lines) {
                if (std::find(previous.lines.begin(), previous.lines.end(), line) == previous.lines.end() ||
                    (!remindsOfRecord && line.find("cannot be read from its damaged record") == std::string::npos))
                    fault(kSaidAgain, at + line);
            }
            if (one.after != one.before)
                fault(kSaidAgain, at + "changed " + FileSandbox::Differences(one.before, one.after));
        }

        // Each line true of the disk after it.
        const auto olderOf = [](const std::string& path) -> std::optional<std::string> {
            const Target* target = TargetOf(path);
            return target ? target->older : std::nullopt;
        };
        const auto madeOf = [](const std::string& path) -> std::optional<std::string> {
            const Target* target = TargetOf(path);
            return target ? target->made : std::nullopt;
        };
        // Whether a file a line is untrue of was written over since the kill, and over what.
        const auto since = [&](const std::string& path) -> std::string {
            if (!isWritten(path))
                return std::string();
            return written.at(path).second ? " (written over its older file since)" : " (written since)";
        };
        for (const std::string& line : one.lines) {
            const auto untrue = [&](const std::string& why) { fault(kLineUntrue, at + "\"" + line + "\": " + why); };
            const std::vector<std::string> paths = Quoted(line);
            std::vector<std::string> rel;
            for (const std::string& path : paths)
                rel.push_back(relative(path));
            // The user's files are no job's: only a line that says it cannot tell names them.
            const bool cannotTell = line.find("named as a job's waiting files that no record names") != std::string::npos ||
                                    line.find("of a job whose record is gone") != std::string::npos ||
                                    line.find("cannot be told from other files in") != std::string::npos ||
                                    line.find("Whose they are cannot be told") != std::string::npos ||
                                    line.find("nothing but their names ties them") != std::string::npos;
            for (const std::string& path : rel) {
                if (isUsers(path) && !cannotTell)
                    untrue("'" + path + "' is the user's: no job made it");
            }
            if (line.find("has been undone: all of its files are the older ones") != std::string::npos) {
                for (const Target& target : kTargets) {
                    if (!Holds(tree, target.path, target.older) && !savedOverOlder(target.path))
                        untrue("'" + std::string(target.path) + "' is not older" + since(target.path));
                }
            } else if (line.find("has been finished: all of its files are the new ones") != std::string::npos) {
                for (const Target& target : kTargets) {
                    if (!Holds(tree, target.path, target.made))
                        untrue("'" + std::string(target.path) + "' is not new" + since(target.path));
                }
            } else if (line.find("the files it left waiting were removed, and its older files are unchanged") !=
                           std::string::npos ||
                       line.find("had not begun its end, so its files are the older ones") != std::string::npos ||
                       line.find("its older files are unchanged, but") != std::string::npos) {
                // Of a later job killed before its end: its files keep the bytes they had.
                const bool ofLaterJob =
                    laterEndBetween &&
                    std::all_of(meanwhile.laterKilled.begin(), meanwhile.laterKilled.end(),
                                [&](const std::string& path) {
                                    const auto was = one.before.find(path);
                                    return was != one.before.end() && Holds(tree, path, was->second);
                                });
                for (const Target& target : kTargets) {
                    if (!ofLaterJob && !Holds(tree, target.path, target.older) && !savedOverOlder(target.path))
                        untrue("'" + std::string(target.path) + "' is not older" + since(target.path));
                }
                if (!ofLaterJob && meanwhile.endBegun && line.find("interrupted before its end") != std::string::npos)
                    untrue("the job's end had begun");
                // A line of the later job's end tells of its own waiting files alone.
                const auto ofItsJob = [&](const std::string& path) {
                    return !ofLaterJob ||
                           std::any_of(meanwhile.laterKilled.begin(), meanwhile.laterKilled.end(),
                                       [&path](const std::string& file) { return path.rfind(file + ".~", 0) == 0; });
                };
                if (line.find("the files it left waiting were removed") != std::string::npos) {
                    for (const auto& file : tree) {
                        if (IsScratchName(file.first) && !before.count(file.first) && ofItsJob(file.first))
                            untrue("'" + file.first + "' waits still");
                    }
                }
                if (line.find("could not be removed and stays") != std::string::npos && !rel.empty() &&
                    !tree.count(rel.back()) && !tree.count(rel.back() + "/"))
                    untrue("'" + rel.back() + "' is not there");
            } else if (line.find("changed after the job left it: it is left as it is") != std::string::npos) {
                if (rel.empty() || !tree.count(rel[0]) || !one.before.count(rel[0]) ||
                    tree.at(rel[0]) != one.before.at(rel[0]) || Holds(tree, rel[0], olderOf(rel[0])) ||
                    Holds(tree, rel[0], madeOf(rel[0])))
                    untrue("it holds the job's bytes, or was not left as it was");
            } else if (line.find("waits as '") != std::string::npos && rel.size() >= 2) {
                // The older file of a target waits as a file: the target is the path before "waits as"
                // (or the line's first, for a file holding the new bytes), the file the one after.
                static const std::regex waits("'([^']*)' (still )?waits as '([^']*)'");
                std::smatch match;
                std::string target = rel.front();
                std::string where = rel.back();
                if (std::regex_search(line, match, waits)) {
                    target = relative(match[1].str());
                    where = relative(match[3].str());
                } else if (line.find("holds the job's new bytes") != std::string::npos) {
                    static const std::regex older("older file waits as '([^']*)'");
                    if (std::regex_search(line, match, older))
                        where = relative(match[1].str());
                }
                const std::optional<std::string> olderBytes = olderOf(target);
                if (!olderBytes || !Holds(tree, where, olderBytes))
                    untrue("'" + where + "' does not hold the older file of '" + target + "'");
                if (line.find("older than the one there now") != std::string::npos && Holds(tree, target, olderBytes))
                    untrue("'" + target + "' holds that older file itself");
                if (line.find("move it to") != std::string::npos && written.count(target) &&
                    Holds(tree, target, written.at(target).first))
                    untrue("moving it would lose what was written there");
                if (line.find("holds the job's new bytes") != std::string::npos && !Holds(tree, target, madeOf(target)))
                    untrue("'" + target + "' does not hold the new bytes");
            } else if (line.find("holds the job's new bytes") != std::string::npos) {
                if (rel.empty() || !Holds(tree, rel[0], madeOf(rel[0])))
                    untrue("it does not hold the new bytes");
            } else if (line.find("Its older file stays beside it as") != std::string::npos) {
                bool holdsOlder = false;
                for (const Target& target : kTargets) {
                    if (!rel.empty() && target.older && Holds(tree, rel.back(), target.older))
                        holdsOlder = true;
                }
                if (!holdsOlder)
                    untrue("it holds no older file");
            } else if (line.find("has been removed") != std::string::npos ||
                       line.find("have been removed") != std::string::npos) {
                if (rel.empty() || tree.count(rel[0]) || tree.count(rel[0] + "/"))
                    untrue("it is there");
            } else if (line.find("could not be removed yet") != std::string::npos) {
                if (rel.empty() || (!tree.count(rel[0]) && !tree.count(rel[0] + "/")))
                    untrue("it is not there");
            } else if (line.find("older file(s) of th") != std::string::npos) {
                static const std::regex count("holds ([0-9]+) older");
                std::smatch number;
                std::size_t files = 0;
                for (const auto& file : tree) {
                    if (!rel.empty() && file.first.compare(0, rel[0].size() + 1, rel[0] + "/") == 0 &&
                        file.first.back() != '/')
                        ++files;
                }
                if (!std::regex_search(line, number, count) || std::stoul(number[1].str()) != files)
                    untrue("it holds " + std::to_string(files));
            } else if (line.find("named as a job's waiting files that no record names") != std::string::npos) {
                if (rel.size() < 2 || !tree.count(rel[1]))
                    untrue("its example is not there");
            } else if (line.find("cannot be read from its damaged record") != std::string::npos) {
                if (one.after != one.before)
                    untrue("the start changed " + FileSandbox::Differences(one.before, one.after));
                if (meanwhile.recordBytes == 0 && s + 1 == starts.size())
                    untrue("no record is kept");
            } else if (saysWait(line)) {
                // Only of the project folder, by a start that could not reach it and changed nothing.
                if (!one.away || rel.size() != 1 || rel[0] != ".")
                    untrue("the project folder was there");
                if (one.after != one.before || one.recordAfter != one.recordBefore)
                    untrue("the start changed " + FileSandbox::Differences(one.before, one.after));
            } else if (line.find("is damaged: its bytes from") != std::string::npos) {
                if (paths.empty() || !damagedFiles.count(relative(paths[0])))
                    untrue("it was not damaged");
            }
        }
    }
    // Each start's lines, for the report.
    for (const Start& one : starts) {
        story += " [" + one.what + ":";
        for (const std::string& line : one.lines)
            story += " \"" + line + "\"";
        story += "]";
    }
    return faults;
}

}  // namespace JobCross
