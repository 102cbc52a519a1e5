#pragma once

#include <string>

namespace lumaret {

class PrivateFolder;

// An exclusive lock on a file of this user's, held until the object goes (or
// the process ends, however it ends): whoever holds it is the one running
// instance. The file is created 0600 and must be a plain file of ours; a link,
// a folder or anything else at its name is never used.
class InstanceLock {
public:
    enum class State { held, heldElsewhere, unusable };

    // The file `name` in `folder`, reached through the folder's descriptor.
    InstanceLock(const PrivateFolder& folder, const std::string& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return state_; }
    // What is wrong with the path when the lock is unusable, in words fit for the log.
    const std::string& problem() const { return problem_; }

private:
    int fd_ = -1;
    State state_ = State::unusable;
    std::string problem_;
};

// What is at `path`, in a few words ("a file", "a folder", "a link"...); empty
// when nothing is. With `folder`, a descriptor, `path` is taken in that folder.
std::string describePathEntry(const std::string& path);
std::string describePathEntry(int folder, const std::string& path);

} // namespace lumaret
