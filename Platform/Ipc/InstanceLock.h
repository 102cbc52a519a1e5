#pragma once

#include <string>

namespace lumaret {

// An exclusive lock on a file of this user's, held until the object goes (or
// the process ends, however it ends): whoever holds it is the one running
// instance. The file is created 0600 and must be a plain file of ours; a link,
// a folder or anything else at its path is never used.
class InstanceLock {
public:
    enum class State { held, heldElsewhere, unusable };

    explicit InstanceLock(const std::string& path);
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
// when nothing is.
std::string describePathEntry(const std::string& path);

} // namespace lumaret
