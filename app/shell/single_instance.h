#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// One running copy of the program per data root.
namespace app {

inline constexpr const char* ALREADY_RUNNING_TEXT = "Программа уже запущена.";
inline constexpr const char* INSTANCE_LOCK_FILE_NAME = "uv_vestra.lock";

// The lock file in the data root.
QString INSTANCE_LOCK_PATH();
// Takes the data root's lock for as long as the result lives; a lock left by a process that no
// longer runs is taken over. When another copy holds it, says so in a message box and returns null.
// A folder where no lock file can be made at all does not stop the start (the result then holds no lock).
std::unique_ptr<QLockFile> claim_data_folder();

} // namespace app
