// A temporary folder for the file tests, removed with all it holds.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>

class FileSandbox {
public:
    FileSandbox()
    {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device random;
        // Lower case only: the case-insensitive lookup must find exactly this folder.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::filesystem::path candidate = base / ("tavrelin-file-" + std::to_string(random() % 100000000u));
            if (std::filesystem::create_directory(candidate)) {
                root = candidate;
                root.make_preferred();
                return;
            }
        }
        throw std::runtime_error("no temporary folder");
    }
    ~FileSandbox()
    {
        std::error_code ignored;
        // Read-only entries would stop the removal on Windows.
        for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (!it->is_symlink(ignored))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(root, ignored);
    }
    FileSandbox(const FileSandbox&) = delete;
    FileSandbox& operator=(const FileSandbox&) = delete;

    // The folder as a host path, e.g. /tmp/tavrelin-file-123 or C:\...\tavrelin-file-123.
    std::string Root() const { return root.string(); }
    std::filesystem::path Path(const std::string& relative) const
    {
        std::filesystem::path path = root / relative;
        return path.make_preferred();
    }
    std::string Native(const std::string& relative) const { return Path(relative).string(); }

    void Write(const std::string& relative, const std::string& content) const
    {
        const std::filesystem::path path = Path(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    std::string Read(const std::string& relative) const
    {
        std::ifstream in(Path(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& relative) const
    {
        std::error_code ignored;
        return std::filesystem::exists(std::filesystem::symlink_status(Path(relative), ignored));
    }
    // The files as a tree held them (Tree()): those written since go, and the others come back.
    void Restore(const std::map<std::string, std::string>& tree) const
    {
        for (const auto& entry : Tree()) {
            if (tree.count(entry.first) == 0)
                std::filesystem::remove_all(Path(entry.first));
        }
        for (const auto& entry : tree) {
            if (entry.first.back() == '/')
                MakeDir(entry.first);
            else if (!Exists(entry.first) || Read(entry.first) != entry.second)
                Write(entry.first, entry.second);
        }
    }
    // The names in a folder ("" for the sandbox itself), in byte order.
    std::set<std::string> Names(const std::string& relative) const
    {
        std::set<std::string> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(relative.empty() ? root : Path(relative), ignored))
            names.insert(entry.path().filename().string());
        return names;
    }
    // The names beside a file that begin with its own name and a dot, whatever letter case:
    // what a write of it left in its folder (a scratch file, say).
    std::set<std::string> Beside(const std::string& relative) const
    {
        const std::filesystem::path path = Path(relative);
        const std::string prefix = Folded(path.filename().string() + ".");
        std::set<std::string> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ignored)) {
            const std::string name = entry.path().filename().string();
            if (Folded(name).compare(0, prefix.size(), prefix) == 0)
                names.insert(name);
        }
        return names;
    }
    // Every file and folder below the sandbox: relative path ('/'-separated, a folder's with
    // '/' at the end) to its bytes.
    std::map<std::string, std::string> Tree() const
    {
        std::map<std::string, std::string> tree;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const std::string relative = entry.path().lexically_relative(root).generic_string();
            if (entry.is_directory())
                tree[relative + "/"];
            else
                tree[relative] = Read(relative);
        }
        return tree;
    }
    // The paths of two trees that differ, for a failure's message.
    static std::string Differences(const std::map<std::string, std::string>& a,
                                   const std::map<std::string, std::string>& b)
    {
        std::string paths;
        for (const auto& entry : a) {
            const auto other = b.find(entry.first);
            if (other == b.end())
                paths += " -" + entry.first;
            else if (other->second != entry.second)
                paths += " *" + entry.first;
        }
        for (const auto& entry : b) {
            if (a.count(entry.first) == 0)
                paths += " +" + entry.first;
        }
        return paths;
    }
    void MakeDir(const std::string& relative) const { std::filesystem::create_directories(Path(relative)); }
    void MakeReadOnly(const std::string& relative) const
    {
        std::filesystem::permissions(Path(relative),
                                     std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }
    // False where the system will not make links (Windows without the right).
    bool Link(const std::string& relative, const std::filesystem::path& target, bool directory) const
    {
        std::error_code error;
        if (directory)
            std::filesystem::create_directory_symlink(target, Path(relative), error);
        else
            std::filesystem::create_symlink(target, Path(relative), error);
        return !error;
    }

private:
    static std::string Folded(std::string text)
    {
        for (char& c : text)
            c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        return text;
    }

    std::filesystem::path root;
};
