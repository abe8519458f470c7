#pragma once
// A second game started on a data folder that a first one holds asks that one to come to the front:
// by SIGUSR1, sent only to a holder that is this same program with a window (the same executable
// file, not started with --headless), which listens for it from before it takes the folder.
namespace platform {

// Installs the listener; call before the data folder is locked.
void listenForRaise();
// Whether a request came since the last call.
bool takeRaiseRequest();
// Sends the request to process `pid` when it is such a game; false when it is not, or is gone.
bool askToRaise(int pid);

}  // namespace platform
