#include "installer/handlers.h"

namespace installer {

void OnInstallButtonClicked() {}

}  // namespace installer
