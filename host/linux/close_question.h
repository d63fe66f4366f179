// The question asked before the window closes during a call: "Encerrar a
// chamada e sair?", with "Encerrar e sair" and "Cancelar". It is a dialog of
// the host's own (the UI module may be busy with the call, and the question
// must be answerable whatever screen shows), placed over the window and
// holding the keyboard until it is answered.
#pragma once

#include <QPointer>

#include <functional>

class QMessageBox;
class QWindow;

namespace host {

class CloseQuestion {
public:
    CloseQuestion() = default;
    ~CloseQuestion();
    CloseQuestion(const CloseQuestion&) = delete;
    CloseQuestion& operator=(const CloseQuestion&) = delete;

    // Asks over `window`; `confirmed` runs when the user chooses to end the
    // call and quit. While the question is open, asking again only brings
    // it to the front. "Cancelar" is the default and the Escape answer, so
    // a stray Enter keeps the call.
    void Ask(QWindow* window, std::function<void()> confirmed);
    bool Asking() const { return !box_.isNull(); }

private:
    QPointer<QMessageBox> box_;
};

}  // namespace host
