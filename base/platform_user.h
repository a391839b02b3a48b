#pragma once

// Facts about the account the program runs under that differ between operating systems.
namespace app_platform {

// True on Unix when the effective user is root; always false on Windows.
bool running_as_root();

} // namespace app_platform
