#pragma once

#include <functional>
#include <vector>

class QWidget;
class TDM;
class TFormSplash;

// The start-up sequence: the splash, the data module, every window in its
// fixed order (hidden), then the main window and the message loop.
namespace Startup {

struct WindowEntry
{
    const char* instance;
    int progressStep; // added to the splash's bar before the window; 0 for none
    std::function<void(TDM& dm)> create;
};

// The program's windows in the order they are created.
const std::vector<WindowEntry>& creationTable();

// Creates the data module and connects it. When the database cannot be
// opened, the user is told what failed and what to check, in the chosen
// language (the desktop's before any is chosen), and offered the Settings
// dialog, after which the connection is tried again, or to quit: then the
// data module is deleted and the result is nullptr. An error after connecting
// is reported and start-up goes on. `splash` is hidden before asking.
TDM* createDataModule(QWidget* splash = nullptr);

// Creates the windows of `table` over `dm`, advancing the splash (when
// given); a window whose creation fails is reported and the next one follows.
void createWindows(const std::vector<WindowEntry>& table, TDM& dm, TFormSplash* splash);

// Takes SIGTERM, SIGINT and SIGHUP for the program: the first cancels the open
// dialogs and closes the main window as its close command does (or ends the
// message loop when there is none); the handlers are put back after each
// attachment of `dm`.
void handleShutdownSignals(TDM* dm);

// The whole start-up and the message loop; returns the exit code.
// The messages of the data layers come from the language files, as the
// windows' texts do.
void useLanguageFilesForLayerTexts();

int run();

} // namespace Startup
