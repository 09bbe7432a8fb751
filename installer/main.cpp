// The program's entry: the start routine, then the window layer's exit.

#include <windows.h>

#include "installer/exit_codes.h"
#include "installer/handlers.h"
#include "platform/ui/program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  installer::ProgramStart();
  platform::ExitProgram(installer::kExitSuccess);
}
