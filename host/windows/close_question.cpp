#include "close_question.h"

#include <commctrl.h>

#include <iterator>
#include <optional>
#include <string>

#include "host_messages.h"
#include "wide_text.h"
#include "window_constants.h"

namespace host {
namespace {

constexpr int kConfirmButtonId = 100;

using TaskDialogIndirectFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

std::wstring Wide(const char* text) {
    std::wstring wide;
    Utf16FromUtf8(text, &wide);
    return wide;
}

// The answer, or nothing when no task dialog could be shown. Task dialogs
// come with version 6 of the common controls, which the program's manifest
// asks for; looked up at run time, so that without it the plain message box
// still asks.
std::optional<bool> AskWithTaskDialog(HWND owner, const std::wstring& question) {
    HMODULE controls = LoadLibraryW(L"comctl32.dll");
    if (controls == nullptr) return std::nullopt;
    const auto taskDialog = reinterpret_cast<TaskDialogIndirectFunction>(
        reinterpret_cast<void*>(GetProcAddress(controls, "TaskDialogIndirect")));
    std::optional<bool> answer;
    if (taskDialog != nullptr) {
        // Both buttons are our own, so they read in Portuguese whatever the
        // language of Windows.
        const std::wstring confirm = Wide(kCloseDuringCallConfirmText);
        const std::wstring cancel = Wide(kCloseDuringCallCancelText);
        const TASKDIALOG_BUTTON buttons[] = {{kConfirmButtonId, confirm.c_str()},
                                             {IDCANCEL, cancel.c_str()}};
        TASKDIALOGCONFIG config{};
        config.cbSize = sizeof(config);
        config.hwndParent = owner;
        config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
        config.pszWindowTitle = kWindowTitleUtf16;
        config.pszMainIcon = TD_WARNING_ICON;
        config.pszMainInstruction = question.c_str();
        config.cButtons = static_cast<UINT>(std::size(buttons));
        config.pButtons = buttons;
        config.nDefaultButton = IDCANCEL;
        int chosen = 0;
        if (SUCCEEDED(taskDialog(&config, &chosen, nullptr, nullptr))) {
            answer = chosen == kConfirmButtonId;
        }
    }
    FreeLibrary(controls);
    return answer;
}

}  // namespace

bool AskToEndCallAndQuit(HWND owner) {
    const std::wstring question = Wide(kCloseDuringCallQuestion);
    if (const std::optional<bool> answer = AskWithTaskDialog(owner, question)) return *answer;
    return MessageBoxW(owner, question.c_str(), kWindowTitleUtf16,
                       MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) == IDOK;
}

}  // namespace host
