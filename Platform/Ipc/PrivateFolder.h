#pragma once

#include <string>

namespace lumaret {

// Folders of this user alone, for the files that settle which copy of Lumaret
// runs: nobody else may put anything in them, nor swap them for a link.

// Why `folder` is not a folder of this user alone, in a few words fit for the
// log ("is a link", "belongs to another user"...); empty when it is one: a real
// folder (not a link), owned by this user, closed to everybody else (no group
// or other permission bits), that this user can write in.
std::string privateFolderProblem(const std::string& folder);

// Makes `folder` a folder of this user alone: created 0700 where nothing is
// (its parent must exist); a folder already there must pass the check above.
// Returns what is wrong, empty when the folder can be used.
std::string makePrivateFolder(const std::string& folder);

} // namespace lumaret
