// The question asked before the window closes during a call, as a task
// dialog owned by the window: "Encerrar a chamada e sair?" with the buttons
// "Encerrar e sair" and "Cancelar" (the default, and what Escape answers).
#pragma once

#include <windows.h>

#include <functional>

namespace host {

// Asks and waits for the answer (the message loop runs meanwhile, timers
// included, so the call goes on); true when the user chose to end the call
// and quit.
bool AskToEndCallAndQuit(HWND owner);

// How the main window asks; a test puts a double in its place, since a
// modal dialog cannot be answered there.
using CloseConfirmation = std::function<bool(HWND owner)>;

}  // namespace host
