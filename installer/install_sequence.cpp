// The install: one click writes the product below the install folder, puts a shortcut to it on
// the desktop, starts it and ends the installer.

#include <windows.h>

#include "installer/embedded_pack.h"
#include "installer/exit_codes.h"
#include "installer/handlers.h"
#include "installer/install_failure.h"
#include "installer/install_folder.h"
#include "installer/layouts.h"
#include "installer/shortcut.h"
#include "pack/resource_pack.h"
#include "platform/shell.h"
#include "platform/ui/program.h"

namespace installer {
namespace {

constexpr char kInstallFolder[] = "D:\\Quenlo";
constexpr char kInstalledProgram[] = "D:\\Quenlo\\Quenlo.exe";
constexpr char kShortcutName[] = "Quenlo";
constexpr std::int32_t kFinalWaitMs = 2000;

// Says where the install failed and ends the run once the message is dismissed. The box is
// modal to every window of the installer, so nothing (the close button included) can end the
// run with success behind it.
[[noreturn]] void FailInstall(const Text& path) {
  MessageBoxW(nullptr, InstallFailureMessage(path).c_str(), L"Quenlo 安装程序",
              MB_OK | MB_ICONERROR | MB_TASKMODAL);
  platform::ExitProgram(kExitInstallFailed);
}

}  // namespace

void OnInstallButtonClicked() {
  // The pack lives for the rest of the run: the sequence ends the process before it would be
  // destroyed.
  auto* pack = new pack::ResourcePack();

  // Disabled before any event can run, so a second click never starts a second install.
  platform::WriteUnitProperty(InstallerWindow, kInstallButton, platform::Property::Disabled, 1);

  pack->LoadFromBytes(EmbeddedPack());
  const bool folderMade = EnsureFolderExists(kInstallFolder) != 0;
  // The message names the first path that could not be written: the folder, or else one file
  // (say, the installed program, still running from an earlier install).
  Text firstUnwritten;
  const bool everyEntryWritten =
      pack->ExtractAll(kInstallFolder, nullptr, nullptr, &firstUnwritten);
  if (!folderMade) FailInstall(kInstallFolder);
  if (!everyEntryWritten) FailInstall(firstUnwritten.empty() ? kInstallFolder : firstUnwritten);

  Text shortcutName = kShortcutName;  // the callee leaves the shortcut's path in it
  MakeDesktopShortcut(shortcutName, kInstalledProgram);
  platform::ShellRun(platform::kShellOpen, kInstalledProgram);

  platform::DelayWithEvents(kFinalWaitMs);
  platform::ExitProgram(kExitSuccess);
}

}  // namespace installer
