#pragma once
// Inside the Win32 shell services: how a system library is loaded.

#include <windows.h>

namespace platform {

// LoadLibraryExA, or a stand-in for it.
using LibraryLoader = HMODULE(WINAPI*)(LPCSTR, HANDLE, DWORD);

// Loads the library of that file name from the system folder: through the loader's search of
// the system folder alone, or, where the loader refuses that flag, by its full path there.
// Never by the bare name, so never from the program's folder. Null when it is not there.
HMODULE LoadSystemLibrary(const char* fileName, LibraryLoader load = LoadLibraryExA);

}  // namespace platform
