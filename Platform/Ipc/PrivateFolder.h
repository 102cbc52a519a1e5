#pragma once

#include <string>
#include <string_view>

namespace lumaret {

// A folder of this user alone, for the files that settle which copy of Lumaret
// runs: nobody else may put anything in it, nor swap it for a link. It is
// opened once, by name, without following a link there; from then on it is
// checked and used only through its descriptor, so whatever takes its name
// afterwards (in a folder others may write in) never receives a file of ours.
class PrivateFolder {
public:
    // No folder.
    PrivateFolder() = default;
    ~PrivateFolder();
    PrivateFolder(PrivateFolder&& other) noexcept;
    PrivateFolder& operator=(PrivateFolder&& other) noexcept;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // `folder`, if it is one of this user alone: a real folder (not a link),
    // owned by this user, closed to everybody else (no group or other
    // permission bits), that this user can write in.
    static PrivateFolder open(const std::string& folder);
    // The same, created 0700 first where nothing is (its parent must exist).
    static PrivateFolder make(const std::string& folder);
    // `folder` as it is, unchecked but not through a link at its name: a
    // folder the caller chose.
    static PrivateFolder openAsGiven(const std::string& folder);

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // The name it was opened by, for messages.
    const std::string& path() const { return path_; }
    // Why it is not open, in a few words fit for the log ("is a link",
    // "belongs to another user"...); empty when it is.
    const std::string& problem() const { return problem_; }
    // `name` in this folder, for calls that take nothing but a path (binding
    // or reaching a socket): it leads through the descriptor, so it reaches
    // this folder whatever is at the folder's name now.
    std::string pathThroughDescriptor(std::string_view name) const;

private:
    static PrivateFolder opened(const std::string& folder);
    // `folder`, closed again when it fails the check of `open`.
    static PrivateFolder checked(PrivateFolder folder);
    std::string checkedProblem() const;

    int fd_ = -1;
    std::string path_;
    std::string problem_;
};

} // namespace lumaret
