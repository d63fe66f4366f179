#include "close_question.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "host_messages.h"
#include "main_window.h"

namespace host {
namespace {

// Centred over the window, and kept on its screen when the window is near an
// edge.
void PlaceOver(QWidget& box, const QWindow& window) {
    const QRect over = window.frameGeometry();
    const QSize size = box.frameGeometry().size();
    QPoint place(over.center().x() - size.width() / 2, over.center().y() - size.height() / 2);
    if (const QScreen* screen = window.screen()) {
        const QRect room = screen->availableGeometry();
        place.setX(
            std::clamp(place.x(), room.left(), std::max(room.left(), room.right() - size.width())));
        place.setY(
            std::clamp(place.y(), room.top(), std::max(room.top(), room.bottom() - size.height())));
    }
    box.move(place);
}

void BringForward(QWidget& box) {
    box.raise();
    box.activateWindow();
}

}  // namespace

CloseQuestion::~CloseQuestion() { delete box_.data(); }

void CloseQuestion::Ask(QWindow* window, std::function<void()> confirmed) {
    if (box_) {
        BringForward(*box_);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(kWindowTitle),
                                QString::fromUtf8(kCloseDuringCallQuestion));
    box_ = box;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    QPushButton* confirm = box->addButton(QString::fromUtf8(kCloseDuringCallConfirmText),
                                          QMessageBox::DestructiveRole);
    QPushButton* cancel =
        box->addButton(QString::fromUtf8(kCloseDuringCallCancelText), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, confirm, confirmed = std::move(confirmed)] {
                         if (box->clickedButton() == confirm) confirmed();
                     });
    // A window of the platform now, so that the window manager keeps it
    // above the main window and places it there.
    box->winId();
    if (window != nullptr && box->windowHandle() != nullptr) {
        box->windowHandle()->setTransientParent(window);
    }
    box->show();
    if (window != nullptr) PlaceOver(*box, *window);
    BringForward(*box);
}

}  // namespace host
