#pragma once
// The database file as a whole: whether another program has it open, and putting a newly
// built one in place.
#include <string>

namespace host {

// Whether another process has the database open. Every session of the engine keeps the
// file in write-ahead-log mode and holds a shared lock on the log index's dead-man byte
// for as long as it is open, so a lock there means a live session elsewhere.
bool DatabaseInUse(const std::string& file);

// The temporary file a new database for `file` is built in: FILE.building-PID.
std::string BuildingFile(const std::string& file);

// Removes what builds of a new database for `file` left when they were killed (a signal
// gives them no time to clean up): FILE.building-PID and its companions, for every PID that
// is no longer a running process. A build still running is left alone.
void RemoveAbandonedBuilds(const std::string& file);

// Moves a database built in `from` (closed) over `to`, dropping the old file's companions.
void ReplaceDatabaseFile(const std::string& from, const std::string& to);

}  // namespace host
